// JOB.BAT: the batch file that carries out a build, a make, a remake or a
// run after VORN has ended. Every line is composed first; the file is
// created only when the whole job is known, and written in one go.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/exit_path.h"
#include "session/outside.h"
#include "jobs/jobs.h"
#include "jobs/build_text.h"
#include "jobs/make_target.h"
#include "screenkit/screenkit.h"

namespace vorn {
namespace {

using build::compose;
using build::kJobLineCap;

constexpr const char* kJobFile = "JOB.BAT";
constexpr const char* kHyphens = "ECHO    -------------------------------------------";
constexpr const char* kRunHyphens =
    "ECHO         -----------------------------------------------------------       ";

struct Job {
  std::vector<std::string> lines;
  // Commands VORN runs itself once JOB.BAT has been created, before its
  // lines are written: a remake's deletions, which must not happen when
  // there will be no job to build the program again.
  std::vector<std::string> first;
  bool fits = true;

  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

void Job::add(const char* fmt, ...) {
  char line[kJobLineCap + 1];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n < 0 || static_cast<std::size_t>(n) > kJobLineCap) {
    fits = false;
    return;
  }
  lines.emplace_back(line, static_cast<std::size_t>(n));
}

void prologue(Job& j, const Config& c) {
  j.add("ECHO OFF");
  j.add("CLS");
  j.add("%s", c.home_drive);
  j.add("CD\\LSIC86");
}

void epilogue(Job& j, const Config& c) {
  j.add("%s", c.home_drive);
  j.add("CD\\LSIC86");
  j.add("EXIT");
}

void build_header(Job& j, const Config& c) {
  j.add("CD BIN");
  j.add("IF EXIST %s%s\\ERR.TXT DEL %s%s\\ERR.TXT", c.src_drive, c.src_dir, c.src_drive, c.src_dir);
  j.add("ECHO    ------------- (LSI C86 3.3) ---------------");
}

void build_footer(Job& j, const Config& c) {
  j.add("IF EXIST %s%s\\ERR.TXT TYPE %s%s\\ERR.TXT", c.src_drive, c.src_dir, c.src_drive, c.src_dir);
  j.add("%s", kHyphens);
  j.add("PAUSE");
}

void lcc_check(Job& j, const Config& c) {
  j.add("IF NOT EXIST LCC.EXE ECHO %s%s\\BINに[LCC.EXE] が有りません！", c.home_drive, c.home_dir);
}

// The produce notice C and assembler sources share (an assembler program
// linked as COM is announced as .EXE all the same), its hyphen line and the
// LCC.EXE check.
void exe_notice(Job& j, const Config& c, const char* base) {
  j.add("ECHO  \033[33m%s\033[37m に[\033[33m%s.EXE\033[37m] を出力します", c.exec, base);
  j.add("%s", kHyphens);
  lcc_check(j, c);
}

void build_c_source(Job& j, const Session& s) {
  const Config& c = s.cfg;
  const char* base = s.ml.base_name;
  exe_notice(j, c, base);
  j.add("LCC -o %s%s\\%s.EXE %s%s\\%s >%s%s\\ERR.TXT", c.exe_drive, c.exe_dir, base, c.src_drive, c.src_dir,
        s.selected_name(), c.src_drive, c.src_dir);
}

// The object lies in the source directory for both lines: that is where the
// linker looks for it and where a remake's DEL of *.OBJ clears it.
void build_assembler_source(Job& j, const Session& s) {
  const Config& c = s.cfg;
  const char* base = s.ml.base_name;
  exe_notice(j, c, base);
  j.add("LCC -c %s%s\\%s.OBJ %s%s\\%s >%s%s\\ERR.TXT", c.src_drive, c.src_dir, base, c.src_drive, c.src_dir,
        s.selected_name(), c.src_drive, c.src_dir);
  j.add("LLD %s -o %s%s\\%s.%s %s%s\\%s.OBJ >>%s%s\\ERR.TXT", c.ldop, c.exe_drive, c.exe_dir, base,
        exe_extension(s), c.src_drive, c.src_dir, base, c.src_drive, c.src_dir);
}

// Where the preprocessors' output is copied: the source directory, and for a
// root "\" rather than nothing, since "COPY X.A86 C:" copies onto C:'s current
// directory (\LSIC86\BIN, the file itself) and the DEL after it would remove
// the only copy.
const char* copy_dir(const Config& c) { return c.src_dir[0] != '\0' ? c.src_dir : "\\"; }

void build_rpp_source(Job& j, const Session& s) {
  const Config& c = s.cfg;
  const char* base = s.ml.base_name;
  j.add("ECHO  [\033[33m%s.A86\033[37m] を出力します", base);
  j.add("%s", kHyphens);
  j.add("RPP /W %s %s%s\\%s.RA >%s%s\\ERR.TXT", c.cpop, c.src_drive, c.src_dir, base, c.src_drive, c.src_dir);
  j.add("IF EXIST %s.A86 COPY %s.A86 %s%s >NUL", base, base, c.src_drive, copy_dir(c));
  j.add("IF EXIST %s.ERR COPY %s.ERR %s%s >NUL", base, base, c.src_drive, copy_dir(c));
  j.add("IF EXIST %s.A86 DEL %s.A86", base, base);
  j.add("IF EXIST %s.ERR DEL %s.ERR", base, base);
}

void build_sapp_source(Job& j, const Session& s) {
  const Config& c = s.cfg;
  const char* base = s.ml.base_name;
  j.add("ECHO  [\033[33m%s.ASM\033[37m] を出力します", base);
  j.add("%s", kHyphens);
  j.add("SAPP /O /W %s %s%s\\%s.SA >%s%s\\ERR.TXT", c.cpop, c.src_drive, c.src_dir, base, c.src_drive,
        c.src_dir);
  j.add("IF EXIST %s.ASM COPY %s.ASM %s%s >NUL", base, base, c.src_drive, copy_dir(c));
  j.add("IF EXIST SAPPHEAD.INC COPY SAPPHEAD.INC %s%s >NUL", c.src_drive, copy_dir(c));
  j.add("IF EXIST %s.ERR COPY %s.ERR %s%s >NUL", base, base, c.src_drive, copy_dir(c));
  j.add("IF EXIST %s.ASM DEL %s.ASM", base, base);
  j.add("IF EXIST SAPPHEAD.INC DEL SAPPHEAD.INC");
  j.add("IF EXIST %s.ERR DEL %s.ERR", base, base);
}

void build_job(Job& j, const Session& s) {
  const char* name = s.selected_name();
  build_header(j, s.cfg);
  if (str_find(name, ".C") > 0) {
    build_c_source(j, s);
  } else if (str_find(name, ".A") > 0) {
    build_assembler_source(j, s);
  } else if (str_find(name, ".R") > 0) {
    build_rpp_source(j, s);
  } else if (str_find(name, ".S") > 0) {
    build_sapp_source(j, s);
  }
  build_footer(j, s.cfg);
}

void make_job(Job& j, Session& s, const build::MakeTarget& t) {
  const Config& c = s.cfg;
  build_header(j, c);
  j.add("ECHO  \033[33m%s\033[37m に[\033[33m%s.EXE\033[37m] を出力します", t.dir, s.ml.base_name);
  j.add("%s", kHyphens);
  j.add("IF NOT EXIST MAKE.EXE ECHO %s%s\\BINに[MAKE.EXE] が有りません！", c.home_drive, c.home_dir);
  j.add("MAKE -f %s%s\\%s >%s%s\\ERR.TXT", c.src_drive, c.src_dir, s.selected_name(), c.src_drive, c.src_dir);
  s.cfg.cursor_index = s.ml.saved_main_index;
  build_footer(j, c);
}

// The objects and the target go while VORN still runs, so that the MAKE of
// the batch builds everything again.
void remake_job(Job& j, Session& s, const build::MakeTarget& t) {
  const Config& c = s.cfg;
  char command[kJobLineCap + 1];
  if (!compose(command, kJobLineCap, "DEL %s%s\\*.OBJ", c.src_drive, c.src_dir)) j.fits = false;
  j.first.emplace_back(command);
  if (t.state == build::TargetState::kOk) {
    if (!compose(command, kJobLineCap, "DEL %s", t.path)) j.fits = false;
    j.first.emplace_back(command);
  }
  build_header(j, c);
  j.add("ECHO  \033[33m%s\033[37m に[\033[33m%s.EXE\033[37m] を再出力します", t.dir, s.ml.base_name);
  j.add("%s", kHyphens);
  j.add("MAKE -f %s%s\\%s >%s%s\\ERR.TXT", c.src_drive, c.src_dir, s.selected_name(), c.src_drive, c.src_dir);
  s.cfg.cursor_index = s.ml.saved_main_index;
  build_footer(j, c);
}

void run_job(Job& j, const Session& s, bool with_arguments) {
  const Config& c = s.cfg;
  const char* base = s.ml.base_name;
  const char* ext = exe_extension(s);
  j.add("%s", c.exe_drive);
  if (c.exe_dir[0] == '\0') {
    j.add("CD \\");
  } else {
    j.add("CD%s", c.exe_dir);
  }
  j.add("IF NOT EXIST %s.%s ECHO %sに[%s.%s] が有りません！", base, ext, c.exec, base, ext);
  if (with_arguments) {
    j.add("IF EXIST %s.%s %s.%s %s", base, ext, base, ext, c.optn);
  } else {
    j.add("IF EXIST %s.%s %s.%s", base, ext, base, ext);
  }
  j.add("%s", kRunHyphens);
  j.add("PAUSE");
}

void make_run_job(Job& j, const Session& s, const build::MakeTarget& t, bool with_arguments) {
  const char* base = s.ml.base_name;
  j.add("%s", t.drive_line);
  j.add("CD %s", t.dir);
  j.add("IF NOT EXIST %s.EXE ECHO %sに[%s.EXE] が有りません！", base, t.dir, base);
  if (with_arguments) {
    j.add("IF EXIST %s.EXE %s.EXE %s", base, base, s.cfg.optn);
  } else {
    j.add("IF EXIST %s.EXE %s.EXE", base, base);
  }
  j.add("%s", kRunHyphens);
  j.add("PAUSE");
}

// The lines of the command between prologue and epilogue. A make-mode job
// whose target cannot be used runs nothing (the batch then only returns to
// the start directory, so VORN comes back on the same entry).
void command_lines(Job& j, Session& s, const build::MakeTarget& t) {
  using build::TargetState;
  const std::int16_t code = s.ml.command_code;
  const bool make_mode = s.ml.list_mode == kMakeMode;
  switch (code) {
    case kCmdBuild:
      if (!make_mode) build_job(j, s);
      break;
    case kCmdMake:
      make_job(j, s, t);
      break;
    case kCmdRemake:
      if (t.state == TargetState::kNotPlain || t.state == TargetState::kNotText) {
        s.cfg.cursor_index = s.ml.saved_main_index;
        break;
      }
      remake_job(j, s, t);
      break;
    case kCmdRun:
    case kCmdRunArgs:
      if (!make_mode) {
        run_job(j, s, code == kCmdRunArgs);
      } else if (t.state == TargetState::kOk) {
        make_run_job(j, s, t, code == kCmdRunArgs);
      }
      break;
    default:
      break;
  }
}

[[noreturn]] void job_write_error(Session& s) {
  show_file_error(30, 12, kJobFile, 1);
  exit_path(s);
}

}  // namespace

const char* exe_extension(const Session& s) {
  const char* name = s.selected_name();
  if (str_find(name, ".A") > 0 && str_find(s.cfg.ldop, "-Fc") > 0) return "COM";
  return "EXE";
}

void write_job_batch(Session& s) {
  build::MakeTarget target;
  if (s.ml.list_mode == kMakeMode && s.ml.command_code > kCmdQuit) {
    build::read_make_target(s, target);
    build::report_make_target(target);
  }
  set_attr(0, 37);
  if (s.ml.command_code <= kCmdQuit) return;

  Job job;
  prologue(job, s.cfg);
  command_lines(job, s, target);
  epilogue(job, s.cfg);
  if (!job.fits) job_write_error(s);

  auto file = dos::File::open(kJobFile, "w");
  if (!file) job_write_error(s);
  for (const std::string& command : job.first) run_command(s, command.c_str());
  bool ok = true;
  for (const std::string& line : job.lines) {
    if (file->write(line.data(), line.size()) != line.size() || file->puts("\n") == EOF) {
      ok = false;
      break;
    }
  }
  if (!file->close()) ok = false;
  // A half-written job must never be run by the launcher.
  if (!ok) {
    dos::delete_file(kJobFile);
    job_write_error(s);
  }
}

}  // namespace vorn
