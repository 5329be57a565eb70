// A host editor run for an editor stand-in (see edit_session.h).
//
// Every file the editor gets is a view: a copy under the file's DOS name in
// a private temporary folder, UTF-8 on a UTF-8 terminal (the Shift_JIS bytes
// themselves on a Shift_JIS one), LF line ends. The editor reads and writes
// the view as it is; afterwards only the lines it changed are made Shift_JIS
// again, in the forms this file had (sjis_view.h), and the result goes back
// only where the file still holds what it held when the view was made
// (file_write.h). Whatever cannot go back is kept beside the file under a
// name VORN's list shows, and said.
#include "edit_session.h"

#include <dirent.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "edit_notice.h"
#include "editor_child.h"
#include "error_list.h"
#include "file_write.h"
#include "hostproc.h"
#include "machine/dos_files.h"
#include "terminal/console_io.h"
#include "report/error_scan.h"
#include "sjis_view.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::string dir_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The DOS backup name: the name up to its first ".", then ".BAK".
std::string backup_name(const std::string& file) {
  std::string base = base_name(file);
  std::size_t dot = base.find('.');
  return upper_name(base.substr(0, dot)) + ".BAK";
}

// A name beside FILE for an edit that could not be written back, that
// VORN's list shows as it shows FILE: the same extension, the name cut to
// six bytes on the DOS side and "~1" ... "~9" after it (never an existing
// file).
std::string keep_name(const std::string& file) {
  std::string base = base_name(file);
  std::size_t dot = base.find('.');
  std::string stem = base.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : "." + upper_name(base.substr(dot + 1));
  std::string dos_stem = cut_sjis(utf8_to_cp932(upper_name(stem)), 6);
  std::string host_stem = sjis_to_utf8(dos_stem).value_or(upper_name(stem).substr(0, 6));
  for (int i = 1; i <= 9; ++i) {
    std::string name = host_stem + "~" + std::to_string(i) + ext;
    if (!exists(join(dir_of(file), name))) return name;
  }
  return "";
}

// The locale an editor gets on a UTF-8 terminal whose locale says
// otherwise (an unset or C locale, which the machine reads as UTF-8): one
// whose characters are UTF-8, so that the editor shows and types them as
// the terminal does. Empty when the locale is UTF-8 already, or none is.
std::string utf8_locale_for_editor() {
  locale_t here = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  const char* cs = here ? ::nl_langinfo_l(CODESET, here) : nullptr;
  bool utf8 = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
  if (here) ::freelocale(here);
  if (utf8) return "";
  locale_t c_utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!c_utf8) return "";
  ::freelocale(c_utf8);
  return "C.UTF-8";
}

// The host program for NAME: a path as given, else the first executable of
// that name on the host PATH that is not this stand-in (a machine folder on
// the host PATH must not make the stand-in start itself).
std::string find_host_program(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  char self_buf[PATH_MAX];
  std::string self = ::realpath("/proc/self/exe", self_buf) ? std::string(self_buf) : "";
  const char* p = std::getenv("PATH");
  std::string dirs = (p && *p) ? p : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = dirs.find(':', start);
    std::string d = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string full = (d.empty() ? "." : d) + "/" + name;
    struct stat st;
    char real[PATH_MAX];
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0 &&
        !(::realpath(full.c_str(), real) && self == real)) {
      return full;
    }
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}


// The editor's family from the program it really is, so that a "vi" which
// is vim is told about its views too.
EditorFamily family_of_program(const std::string& word, const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real)) {
    EditorFamily f = family_of(base_name(real));
    if (f != EditorFamily::kOther) return f;
  }
  return family_of(word);
}

// One file handed to the editor.
struct Handed {
  std::string path;              // as given to the stand-in
  FileBefore before;             // the file when its view was made
  bool exists = false;           // anything at all is at the path
  std::optional<DosText> text;   // the view's text, where the editor got a view
  std::string view_path;
  std::string view_before;       // the view as it was handed over
  bool tilde_before = false;     // NAME~ was there before the editor
};

class ViewDir {
 public:
  ~ViewDir() {
    if (!dir_.empty() && !keep_) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }
  const std::string& dir() const { return dir_; }
  // The views of one run share a folder, so that the names ERR.TXT gives
  // reach the views; a second file of the same name gets a folder of its own.
  std::string place(const std::string& name) {
    if (dir_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-edit-XXXXXX";
      std::vector<char> buf(templ.begin(), templ.end());
      buf.push_back('\0');
      if (!::mkdtemp(buf.data())) return "";
      dir_ = buf.data();
    }
    if (names_.insert(upper_name(name)).second) {
      placed_.insert(name);
      return dir_ + "/" + name;
    }
    std::string sub = dir_ + "/" + std::to_string(++count_);
    if (::mkdir(sub.c_str(), 0700) != 0) return "";
    placed_.insert(std::to_string(count_));
    return sub + "/" + name;
  }
  // A file of the run's own (the error list), never taken for the editor's.
  std::string own(const std::string& name) {
    if (dir_.empty() && place(".vorn").empty()) return "";
    placed_.insert(name);
    return dir_ + "/" + name;
  }
  // Files the editor wrote in the views' folder under a name of its own
  // (nano's Write Out, its NAME.save on a hang-up): its lock, swap and
  // auto-save files aside.
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    if (dir_.empty()) return out;
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return out;
    while (struct dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n.empty() || n[0] == '.' || n[0] == '#' || n.back() == '~' || placed_.count(n)) continue;
      struct stat st;
      if (::lstat((dir_ + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());  // the names they get do not hang on the folder's order
    return out;
  }
  void keep() { keep_ = true; }

 private:
  std::string dir_;
  std::set<std::string> names_, placed_;
  int count_ = 0;
  bool keep_ = false;
};

// A file's name as the DOS side writes it (Shift_JIS, upper case): in
// messages, and as ERR.TXT names it.
std::string shown_name(const std::string& path) { return dos_upper(utf8_to_cp932(base_name(path))); }

// EDIT (a DOS text, or the UTF-8 an edit holds) kept beside FILE under a
// name VORN's list shows, in FILE's mode; the message says where, or, where
// nothing could be written, that the edit stays in the views' folder.
void keep_beside(const std::string& file, const std::string& edit, mode_t mode, bool utf8_text, Notice& notice,
                 ViewDir& views, const std::string& in_view) {
  std::string keep = keep_name(file);
  if (!keep.empty() && write_new_file(join(dir_of(file), keep), edit, mode) == 0) {
    std::string shown = utf8_to_cp932(keep);
    notice.add("編集した内容は " + shown + (utf8_text ? " にあります（UTF-8）" : " にあります"));
    return;
  }
  views.keep();
  notice.add("編集した内容は " + utf8_to_cp932(in_view) + " にあります");
}

// After the editor: a changed view written back, or kept beside the file.
void take_back_view(Handed& h, const EditSettings& settings, Notice& notice, ViewDir& views) {
  std::optional<std::string> edited = read_bytes(h.view_path);
  if (!edited) return;  // a new file the editor did not save
  if (h.before.bytes && *edited == h.view_before) return;
  WriteBack wb = write_back(*h.text, *edited);
  const bool utf8_view = h.text->kind == ViewKind::kUtf8;
  if (!wb.ok) {
    notice.add(shown_name(h.path) + " の " + std::to_string(wb.bad_line) +
               " 行目に Shift_JIS にない文字があるので、書き戻しません");
    if (h.before.bytes) notice.add("（元の " + shown_name(h.path) + " はそのままです）");
    keep_beside(h.path, wb.bytes, h.before.mode, utf8_view, notice, views, h.view_path);
    return;
  }
  if (h.before.bytes && wb.bytes == *h.before.bytes) return;
  // The backup is made first, with the source's mode, under a hidden name,
  // and takes the place of the old NAME.BAK only once the source has its
  // new text: a failed write-back leaves both as they were.
  std::string bak, bak_tmp;
  int bak_error = 0;
  if (h.before.bytes && settings.back == 1 && upper_name(extension(h.path)) != "BAK") {
    bak = join(dir_of(h.path), backup_name(h.path));
    bak_tmp = join(dir_of(h.path), ".vorn-bak-" + std::to_string(::getpid()));
    ::unlink(bak_tmp.c_str());
    bak_error = write_new_file(bak_tmp, *h.before.bytes, h.before.mode);
    if (bak_error != 0) bak_tmp.clear();
  }
  WriteResult r = replace_if_unchanged(h.path, h.before, wb.bytes);
  if (!bak_tmp.empty()) {
    bool placed = r.outcome == WriteOutcome::kWritten && ::rename(bak_tmp.c_str(), bak.c_str()) == 0;
    if (!placed && r.outcome == WriteOutcome::kWritten) bak_error = errno;
    if (!placed) ::unlink(bak_tmp.c_str());
  }
  if (r.outcome == WriteOutcome::kWritten) {
    // The edit is in the file, but the old text the user asked to keep is
    // not: that is said, not left to be found out.
    if (bak_error != 0)
      notice.add(shown_name(bak) + " が作れません（" + write_failure_cause(bak_error) +
                 "）。" + shown_name(h.path) + " には編集した内容を書きました");
    return;
  }
  if (r.outcome == WriteOutcome::kChangedMeanwhile) {
    notice.add(shown_name(h.path) + " は編集中にほかのプログラムが書き換えたので、書き戻しません");
    notice.add("（いまの " + shown_name(h.path) + " はそのままです）");
  } else if (r.outcome == WriteOutcome::kGoneMeanwhile) {
    // Made again, the file would undo what the other program did.
    notice.add(shown_name(h.path) + " は編集中にほかのプログラムが消したので、書き戻しません");
  } else {
    notice.add(shown_name(h.path) + " に書き込めません（" + write_failure_cause(r.error) + "）");
    if (h.before.bytes) notice.add("（元の " + shown_name(h.path) + " はそのままです）");
  }
  keep_beside(h.path, wb.bytes, h.before.mode, false, notice, views, h.view_path);
}

// No NAME~ left beside a file that the editor made (one that got the file
// itself, or a command of the user's that wrote one there).
void take_editor_backup(const Handed& h) {
  std::string tilde = h.path + "~";
  struct stat st;
  if (!h.tilde_before && ::lstat(tilde.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(tilde.c_str());
}

// A DOS name of NAME when it can stand as one (8.3, letters, digits and
// "_-~"), upper-cased; else "".
std::string dos_name_of(const std::string& name) {
  std::string up = upper_name(name);
  std::size_t dot = up.find('.');
  std::string stem = up.substr(0, dot), ext = dot == std::string::npos ? "" : up.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return "";
  for (char c : stem + ext)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~')) return "";
  return up;
}

// Files the editor wrote into the views' folder under names of its own go
// beside the first file, as DOS texts where Shift_JIS holds them.
void take_strays(const std::vector<Handed>& handed, Notice& notice, ViewDir& views) {
  if (handed.empty()) return;
  const std::string& beside = handed[0].path;
  for (const std::string& n : views.strays()) {
    std::optional<std::string> bytes = read_bytes(views.dir() + "/" + n);
    if (!bytes) continue;
    WriteBack wb = write_back(read_dos_text("", handed[0].text ? handed[0].text->kind : ViewKind::kUtf8), *bytes);
    std::string name = dos_name_of(n);
    if (name.empty() || exists(join(dir_of(beside), name))) name = keep_name(beside);
    mode_t um = ::umask(0);
    ::umask(um);
    if (!name.empty() && write_new_file(join(dir_of(beside), name), wb.bytes, 0666 & ~um) == 0) {
      notice.add("エディタが書いた " + utf8_to_cp932(n) + " は " + utf8_to_cp932(name) +
                 (wb.ok ? " にあります" : " にあります（UTF-8）"));
    } else {
      views.keep();
      notice.add("エディタが書いた " + utf8_to_cp932(n) + " は " + utf8_to_cp932(views.dir()) + " にあります");
    }
  }
}

}  // namespace

EditSettings read_edit_settings(const std::string& vorn_cfg_path) {
  EditSettings s;
  std::optional<std::string> bytes = read_bytes(vorn_cfg_path);
  if (!bytes) return s;
  std::string text = bytes->substr(0, bytes->find('\x1a'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size() && lines.size() < 16) {
    std::size_t nl = text.find('\n', i);
    std::string line = text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    i = nl + 1;
  }
  // As VORN reads them: the key fragment after the line's first character,
  // the value the sixth character.
  auto flag = [&](std::size_t index, const char* fragment, int& field) {
    if (index >= lines.size()) return;
    std::size_t at = lines[index].find(fragment);
    if (at == std::string::npos || at == 0) return;
    field = lines[index].size() > 5 && lines[index][5] == '1' ? 1 : 0;
  };
  flag(11, "ack=", s.back);
  flag(12, "ump=", s.jump);
  return s;
}

long error_line(const std::string& err_path, const std::string& source, bool last) {
  std::optional<std::string> bytes = read_bytes(err_path);
  if (!bytes) return 0;
  std::string name = cut_sjis(shown_name(source), vorn::kErrNameCap);
  std::optional<long> n = vorn::scan_error_text(*bytes, name.c_str(), last);
  return n && *n > 0 ? *n : 0;
}

int run_host_editor(const std::vector<std::string>& editor_words, EditRequest req, const char* name) {
  // The views speak what the terminal speaks, as the machine reads it.
  bool utf8 = dos::con::utf8_output();
  std::string self = own_dir();
  const std::string pending = self.empty() ? "" : self + "/EDITOR.MSG";
  {
    // What an earlier run could not say, its terminal gone, comes first.
    Notice earlier(utf8, pending);
    earlier.take_pending();
    earlier.show(end_signal_came);
  }
  Notice notice(utf8, pending);
  std::string program = find_host_program(editor_words.empty() ? "" : editor_words[0]);
  if (program.empty()) {
    std::string word = editor_words.empty() ? "" : editor_words[0];
    notice.add(std::string(name) + " : エディタ " + utf8_to_cp932(word) + " がこのホストにありません");
    notice.show(end_signal_came);
    return 1;
  }
  EditorFamily family = family_of_program(editor_words[0], program);

  EditSettings settings = read_edit_settings(self.empty() ? "" : self + "/../VORN.CFG");
  // The error jump names a host editor's line option nowhere: the line is
  // the one VORN decides from the same ERR.TXT.
  const bool jump = is_error_jump(req);
  if (req.line == 0 && jump) req.line = error_line(req.files[1], req.files[0], settings.jump != 0);
  // vim takes ERR.TXT as its error list rather than as a file.
  std::optional<std::string> err_bytes;
  if (jump && family == EditorFamily::kVim) {
    err_bytes = read_bytes(req.files[1]);
    req.files.resize(1);
  }

  const ViewKind kind = utf8 ? ViewKind::kUtf8 : ViewKind::kBytes;
  ViewDir views;
  std::vector<Handed> handed;
  EditRequest given = req;
  std::map<std::string, std::string> view_of;  // upper-case name -> view
  for (std::size_t i = 0; i < req.files.size(); ++i) {
    Handed h;
    h.path = req.files[i];
    struct stat st;
    h.exists = ::stat(h.path.c_str(), &st) == 0;
    h.before = file_before(h.path);
    h.tilde_before = ::lstat((h.path + "~").c_str(), &st) == 0;
    if (h.before.bytes || !h.exists) {
      DosText text = read_dos_text(h.before.bytes.value_or(""), kind);
      std::string where = views.place(upper_name(base_name(h.path)));
      int why = where.empty() ? errno : 0;
      if (!where.empty()) {
        h.view_before = view_text(text);
        bool writable = h.exists ? !dos::host_read_only(h.path) : ::access(dir_of(h.path).c_str(), W_OK) == 0;
        if (h.before.bytes) why = write_new_file(where, h.view_before, writable ? 0600 : 0400);
        if (why == 0) {
          h.text = std::move(text);
          h.view_path = where;
          given.files[i] = where;
          view_of.emplace(upper_name(base_name(h.path)), where);
        }
      }
      if (!h.text) {
        // Handed over as it is, the file would get whatever the editor
        // writes: no editor without its view.
        notice.add(std::string(name) + " : " + shown_name(h.path) + " の作業用の写しを作れません（" +
                   write_failure_cause(why) + "）");
        notice.show(end_signal_came);
        return 1;
      }
    }
    handed.push_back(std::move(h));
  }

  EditorExtras extras;
  extras.utf8 = utf8;
  if (jump && !given.files.empty()) {
    std::string source = base_name(req.files[0]);
    if (family == EditorFamily::kVim && err_bytes) {
      std::vector<ErrorEntry> entries = read_error_list(*err_bytes);
      int shown = first_shown(entries, source, req.line, settings.jump != 0);
      std::string script = views.own(".vorn-errors.vim");
      std::ofstream out(script, std::ios::binary);
      out << vim_error_script(entries, view_of, shown);
      out.close();
      if (out) {
        extras.vim_script = script;
        if (shown >= 0) given.line = 0;  // the list goes there
      }
    } else if (family == EditorFamily::kEmacs && given.files.size() == 2 && handed[1].text) {
      std::vector<ErrorEntry> entries = read_error_list(handed[1].before.bytes.value_or(""));
      int shown = first_shown(entries, source, req.line, settings.jump != 0);
      std::vector<std::string> names;
      for (const auto& [n, v] : view_of)
        if (dir_of(v) == dir_of(given.files[1])) names.push_back(base_name(v));
      extras.emacs_eval = emacs_error_eval(given.files[1], names, shown + 1);
    }
  }

  std::vector<std::string> argv = host_editor_argv(editor_words, family, given, extras);
  EditorRun run = run_editor_child(program, argv, utf8 ? utf8_locale_for_editor() : "");
  if (run.status == 127) notice.add(std::string(name) + " : " + utf8_to_cp932(program) + " を起動できません");

  for (auto& h : handed) {
    if (h.text) take_back_view(h, settings, notice, views);
    take_editor_backup(h);
  }
  take_strays(handed, notice, views);
  notice.show(end_signal_came);
  if (run.end_signal) return 128 + run.end_signal;
  return run.status == 127 ? 1 : run.status;
}

}  // namespace standin
