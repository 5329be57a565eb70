// LCC on this host: compiles and links C with the host C compiler.
//
//   LCC [options] -o OUT.EXE a.c b.obj ...   link a host program named OUT.EXE
//   LCC [options] -c [OUT.OBJ] a.c ...       compile only; an .OBJ argument
//                                            names the object of the source after it
//
// Sources are Shift_JIS, as on the DOS side, and so are string literals in
// the program built. The report goes to standard output (a batch file sends
// it to ERR.TXT) in the form lcc_diag.h describes. Assembler sources cannot
// be assembled here and are reported as such.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "header_fold.h"
#include "hostproc.h"
#include "lcc_diag.h"
#include "lcc_runtime.h"
#include "machine/machine.h"

namespace {

using standin::dos_upper;
using standin::extension;

enum class Kind { kC, kObject, kAssembler, kOther };

struct Input {
  Kind kind;
  std::string path;
  std::string object;  // -c: where its object goes
};

Kind kind_of(const std::string& path) {
  std::string ext = extension(path);
  if (ext == "C") return Kind::kC;
  if (ext == "OBJ" || ext == "O") return Kind::kObject;
  if (ext == "A86" || ext == "ASM") return Kind::kAssembler;
  return Kind::kOther;
}

// "-lNAME": a library by its name only ("-l:FILE" would read any host file).
bool library_option(const std::string& a) {
  if (a.size() < 3 || a.rfind("-l", 0) != 0) return false;
  for (std::size_t i = 2; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (!std::isalnum(c) && c != '_' && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// An option the host compiler understands the same way.
bool passed_through(const std::string& a) {
  return a.rfind("-D", 0) == 0 || a.rfind("-U", 0) == 0 || a.rfind("-I", 0) == 0 ||
         a.rfind("-O", 0) == 0 || a == "-g" || library_option(a);
}

// The settings file beside the program: one option per line.
std::vector<std::string> settings_options() {
  std::vector<std::string> opts;
  std::ifstream in(standin::own_dir() + "/_LCC");
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::size_t s = line.find_first_not_of(" \t");
    if (s == std::string::npos || line[s] == '#') continue;
    line = line.substr(s);
    if (passed_through(line)) opts.push_back(line);
  }
  return opts;
}

// LCC is a program of this machine: the command processor hands it names
// as they were typed, DOS paths, which only the machine can place on the
// host. Run outside a machine (or given a host path) it takes names as host
// paths.
bool machine_available() {
  if (dos::machine_open()) return true;
  const char* m = std::getenv("VORN_MACHINE");
  if (!m || !*m) return false;
  try {
    dos::open_machine(m);
  } catch (const dos::MachineError&) {
    return false;
  }
  return true;
}

// A name on the machine is placed on the host as the machine places it; one
// the machine refuses ("..\" past a root, a host path outside every drive)
// is refused here too, so that nothing LCC writes or reads lies outside the
// machine or where the DOS side cannot see it. The refusals are collected here.
std::vector<std::string> refused_names;

std::string host_name(const std::string& name) {
  if (name.empty() || !machine_available()) return name;
  dos::ResolvedPath rp;
  std::string dos_name = name;
  if (name[0] == '/') {
    dos_name = dos::dos_path_of_host(name);  // inside a drive, or empty
    if (dos_name.empty()) {
      refused_names.push_back(name);
      return name;
    }
  }
  if (dos::resolve(dos_name, rp) != 0) {
    refused_names.push_back(name);
    return name;
  }
  return rp.host;
}

std::string host_include(const std::string& option) { return "-I" + host_name(option.substr(2)); }

std::string without_extension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot);
  return path;
}

void say(const std::string& line) { standin::say(standin::cut_sjis(line, standin::kMaxReportLine)); }

// Without its built object, the console runtime goes into a program from a
// temporary source removed again when LCC ends.
class RuntimeSource {
 public:
  RuntimeSource() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/lccrt-XXXXXX.c";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), 2);
    if (fd < 0) return;
    const char* text = standin::kConsoleRuntimeSource;
    std::size_t n = std::strlen(text);
    bool ok = write(fd, text, n) == static_cast<ssize_t>(n);
    close(fd);
    path_ = buf.data();
    if (!ok) {
      unlink(path_.c_str());
      path_.clear();
    }
  }
  ~RuntimeSource() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string host_compiler() {
  const char* names[] = {"cc", "gcc"};
  for (const char* n : names) {
    if (standin::on_host_path(n)) return n;
  }
  return "cc";
}

std::vector<std::string> base_command() {
  std::vector<std::string> cmd = {host_compiler(),
                                  "-std=gnu89",
                                  "-finput-charset=CP932",
                                  "-fexec-charset=CP932",
                                  "-fdiagnostics-color=never",
                                  "-fno-diagnostics-show-caret",
                                  "-fno-diagnostics-show-option",
                                  "-fno-show-column"};
  for (const auto& o : settings_options()) cmd.push_back(o.rfind("-I", 0) == 0 ? host_include(o) : o);
  return cmd;
}

// Runs the host compiler and prints its report; true when it succeeded.
bool compile(const std::vector<std::string>& cmd) {
  std::string output;
  int status = standin::run(cmd, {"LC_ALL=C"}, &output);
  std::vector<std::string> report = standin::rewrite_diagnostics(output);
  for (const auto& line : report) say(line);
  if (status == 127) {
    say("LCC : ホストの C コンパイラ (cc) が見つかりません");
    return false;
  }
  if (status != 0 && report.empty()) say("LCC : コンパイルに失敗しました");
  return status == 0;
}

int usage() {
  say("使い方 : LCC [-c] [-o 出力ファイル] ソース.C ... [オブジェクト.OBJ ...]");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool compile_only = false;
  std::string output;
  std::string pending_object;
  std::vector<std::string> options;
  std::vector<Input> inputs;
  bool ok = true;

  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-c") {
      compile_only = true;
    } else if (a == "-o" && i + 1 < argc) {
      output = host_name(argv[++i]);
    } else if (a.rfind("-o", 0) == 0 && a.size() > 2) {
      output = host_name(a.substr(2));
    } else if (!a.empty() && a[0] == '-') {
      if (passed_through(a)) {
        options.push_back(a);
      } else {
        say("LCC : オプション " + a + " はこのホストでは無視します");
      }
    } else {
      Input in{kind_of(a), host_name(a), ""};
      if (in.kind == Kind::kObject && compile_only) {
        pending_object = in.path;  // names the object of the next source
        continue;
      }
      if (compile_only) {
        in.object = pending_object;
        pending_object.clear();
      }
      inputs.push_back(in);
    }
  }
  if (inputs.empty() && pending_object.empty()) return usage();
  for (const auto& o : options)
    if (o.rfind("-I", 0) == 0) host_include(o);
  for (const auto& o : settings_options())
    if (o.rfind("-I", 0) == 0) host_include(o);
  if (!refused_names.empty()) {
    for (const auto& n : refused_names) say("LCC : " + n + " : パスが見つかりません");
    std::fflush(stdout);
    return 1;
  }
  if (!pending_object.empty()) {
    say("LCC : " + dos_upper(standin::base_name(pending_object)) + " を作るソースが指定されていません");
    ok = false;
  }
  for (const auto& in : inputs) {
    if (in.kind == Kind::kAssembler) {
      say("LCC : " + dos_upper(standin::base_name(in.path)) +
          " : アセンブラソースはこのホストではアセンブルできません");
      ok = false;
    }
  }

  std::vector<std::string> cmd = base_command();
  for (const auto& o : options) cmd.push_back(o.rfind("-I", 0) == 0 ? host_include(o) : o);
  // Headers named in another case than the file's, as DOS finds them: for
  // #include "..." beside the sources, for #include <...> in the -I
  // directories (each searched after the directories themselves).
  std::vector<std::string> source_dirs = {"."};
  for (const auto& in : inputs) {
    std::size_t slash = in.path.find_last_of('/');
    if (in.kind == Kind::kC && slash != std::string::npos) source_dirs.push_back(in.path.substr(0, slash));
  }
  std::vector<std::string> include_dirs;
  for (const auto& c : cmd) {
    if (c.rfind("-I", 0) == 0 && c.size() > 2) include_dirs.push_back(c.substr(2));
  }
  standin::HeaderFolds quote_folds(source_dirs);
  standin::HeaderFolds include_folds(include_dirs);
  if (!quote_folds.dir().empty()) {
    cmd.push_back("-iquote");
    cmd.push_back(quote_folds.dir());
  }
  if (!include_folds.dir().empty()) cmd.push_back("-I" + include_folds.dir());

  if (compile_only) {
    int sources = 0;
    for (const auto& in : inputs) sources += in.kind == Kind::kC ? 1 : 0;
    for (const auto& in : inputs) {
      if (in.kind != Kind::kC) continue;
      // -o names the object only when there is one; several would overwrite it.
      std::string object = !in.object.empty()               ? in.object
                           : (!output.empty() && sources == 1) ? output
                               : dos_upper(standin::base_name(without_extension(in.path))) + ".OBJ";
      std::vector<std::string> c = cmd;
      for (const char* s : {"-c", "-x", "c"}) c.push_back(s);
      c.push_back(in.path);
      c.push_back("-o");
      c.push_back(object);
      ok = compile(c) && ok;
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
  }

  if (!ok) {
    std::fflush(stdout);
    return 1;
  }
  if (output.empty()) output = dos_upper(standin::base_name(without_extension(inputs.front().path))) + ".EXE";
  // The runtime's object as built with LCC; its source only when that
  // object cannot serve.
  const std::string runtime_object = standin::prebuilt_runtime(standin::own_dir(), cmd.front());
  std::unique_ptr<RuntimeSource> runtime;
  bool c_mode = false;
  if (!runtime_object.empty()) {
    cmd.push_back(runtime_object);
  } else {
    runtime = std::make_unique<RuntimeSource>();
    if (!runtime->path().empty()) {
      cmd.push_back("-x");
      cmd.push_back("c");
      cmd.push_back(runtime->path());
      c_mode = true;
    }
  }
  for (const auto& in : inputs) {
    bool is_c = in.kind == Kind::kC;
    if (is_c != c_mode) {
      cmd.push_back("-x");
      cmd.push_back(is_c ? "c" : "none");
      c_mode = is_c;
    }
    cmd.push_back(in.path);
  }
  if (c_mode) {
    cmd.push_back("-x");
    cmd.push_back("none");
  }
  cmd.push_back("-o");
  cmd.push_back(output);
  cmd.push_back("-lm");
  ok = compile(cmd);
  std::fflush(stdout);
  return ok ? 0 : 1;
}
