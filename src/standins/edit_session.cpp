// A host editor run for an editor stand-in (see edit_session.h).
//
// Files the editor cannot read as they are (Shift_JIS for an editor without
// a Shift_JIS mode) are copied, as UTF-8 with LF line ends, into a private
// temporary folder under their own names, so that the editor shows the
// names the user knows and picks its mode from the extension. After the
// editor, a view that changed is converted back; when it cannot be (a
// character Shift_JIS does not have) the file stays as it was and the edit
// is kept beside it under a DOS name, with a message.
#include "edit_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "hostproc.h"
#include "sjis_view.h"
#include "report/error_scan.h"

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

bool write_new(const std::string& path, const std::string& bytes, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

// Replaces the file at PATH (through a symbolic link, the file it names) by
// BYTES as one step: written beside it under a hidden name, then renamed,
// so that a failed write never leaves half a file.
bool replace_file(const std::string& path, const std::string& bytes) {
  char real[PATH_MAX];
  std::string target = ::realpath(path.c_str(), real) ? std::string(real) : path;
  struct stat st;
  mode_t mode = 0644;
  if (::stat(target.c_str(), &st) == 0) {
    if (::access(target.c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  }
  std::size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  std::string tmp = dir + "/.vorn-write-" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  if (!write_new(tmp, bytes, mode)) return false;
  ::chmod(tmp.c_str(), mode);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::string dir_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The DOS backup name: the name up to its first ".", then ".BAK".
std::string backup_name(const std::string& file) {
  std::string base = base_name(file);
  std::size_t dot = base.find('.');
  return dos_upper(base.substr(0, dot)) + ".BAK";
}

// A DOS name beside FILE for an edit that could not be written back, with
// the extension EXT (three letters): NAME.EXT, else NAME.EX1 ... NAME.EX9
// (never an existing file).
std::string keep_name(const std::string& file, const std::string& ext) {
  std::string base = base_name(file);
  std::string stem = dos_upper(base.substr(0, base.find('.')));
  for (int i = 0; i < 10; ++i) {
    std::string name = stem + "." + (i == 0 ? ext : ext.substr(0, 2) + std::to_string(i));
    struct stat st;
    if (::lstat(join(dir_of(file), name).c_str(), &st) != 0) return name;
  }
  return "";
}

bool utf8_locale() {
  ::setlocale(LC_CTYPE, "");
  const char* cs = ::nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// What the user is told, on the terminal, with a key wait at the end.
class Notice {
 public:
  explicit Notice(bool utf8) : utf8_(utf8) {}
  void add(const std::string& sjis_line) { lines_.push_back(sjis_line); }
  void show() {
    if (lines_.empty()) return;
    int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    int out = tty >= 0 ? tty : 2;
    // Raw before the prompt shows, and without flushing: a key pressed as
    // soon as the prompt is seen must not be lost.
    struct termios saved;
    bool raw = tty >= 0 && ::tcgetattr(tty, &saved) == 0;
    if (raw) {
      struct termios t = saved;
      t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));  // Ctrl-C is a key too
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(tty, TCSANOW, &t);
    }
    lines_.push_back("［何にかキーを押して下さい！］");
    for (const auto& l : lines_) {
      std::string text = l;
      if (utf8_) text = sjis_to_utf8(l).value_or(l);
      text += "\r\n";
      if (::write(out, text.data(), text.size()) < 0) break;
    }
    if (tty >= 0) {
      char c;
      while (::read(tty, &c, 1) < 0 && errno == EINTR) {
      }
      if (raw) ::tcsetattr(tty, TCSANOW, &saved);
      ::close(tty);
    }
  }

 private:
  bool utf8_;
  std::vector<std::string> lines_;
};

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
// is vim is told about Shift_JIS too.
EditorFamily family_of_program(const std::string& word, const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real)) {
    EditorFamily f = family_of(base_name(real));
    if (f != EditorFamily::kOther) return f;
  }
  return family_of(word);
}

int run_program(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> v;
  for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  // The editor owns the terminal until it ends: a Ctrl-C or a hangup is
  // its to handle; this process stays to write the edit back.
  const int held[] = {SIGINT, SIGQUIT, SIGHUP};
  struct sigaction ignore {}, old[3];
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 3; ++i) ::sigaction(held[i], &ignore, &old[i]);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    for (int i = 0; i < 3; ++i) ::sigaction(held[i], &old[i], nullptr);
    ::execv(path.c_str(), v.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0) {
    status = -1;
  } else {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (int i = 0; i < 3; ++i) ::sigaction(held[i], &old[i], nullptr);
  if (pid < 0) return 127;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// One file handed to the editor.
struct Handed {
  std::string path;                    // as given to the stand-in
  std::optional<std::string> before;   // the file's bytes before the editor; none for a new file
  std::optional<DosText> text;         // set when the editor gets a UTF-8 view
  std::string view_path;               // where that view is
  std::string view_before;             // the view as it was handed over
  bool tilde_before = false;           // NAME~ was there before the editor
};

class ViewDir {
 public:
  ~ViewDir() {
    if (!dir_.empty() && !keep_) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }
  // A folder of its own per file, so that two files of one name never meet.
  std::string place(const std::string& name) {
    if (dir_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-edit-XXXXXX";
      std::vector<char> buf(templ.begin(), templ.end());
      buf.push_back('\0');
      if (!::mkdtemp(buf.data())) return "";
      dir_ = buf.data();
    }
    std::string sub = dir_ + "/" + std::to_string(++count_);
    if (::mkdir(sub.c_str(), 0700) != 0) return "";
    return sub + "/" + name;
  }
  void keep() { keep_ = true; }

 private:
  std::string dir_;
  int count_ = 0;
  bool keep_ = false;
};

// A file's name as the DOS side writes it (Shift_JIS, upper case): in
// messages, and as ERR.TXT names it.
std::string shown_name(const std::string& path) { return dos_upper(utf8_to_cp932(base_name(path))); }

// After the editor: a changed view written back, or kept beside the file.
void take_back_view(Handed& h, const EditSettings& settings, Notice& notice, ViewDir& views) {
  std::optional<std::string> edited = read_bytes(h.view_path);
  if (!edited) return;  // a new file the editor did not save
  if (h.before && *edited == h.view_before) return;
  WriteBack wb = write_back(*h.text, *edited);
  if (wb.ok) {
    if (h.before && wb.bytes == *h.before) return;
    const std::string target = h.before ? h.path : dir_of(h.path);
    if (::access(target.c_str(), W_OK) == 0) {
      if (h.before && settings.back == 1 && dos_upper(extension(h.path)) != "BAK") {
        std::string bak = join(dir_of(h.path), backup_name(h.path));
        ::unlink(bak.c_str());
        write_new(bak, *h.before, 0644);
      }
      if (replace_file(h.path, wb.bytes)) return;
    }
    notice.add(shown_name(h.path) + " に書き込めません（読み込み専用か、ディレクトリに書けません）");
  } else {
    notice.add(shown_name(h.path) + " の " + std::to_string(wb.bad_line) +
               " 行目に Shift_JIS にない文字があるので、書き戻しません");
  }
  if (h.before) notice.add("（元の " + shown_name(h.path) + " はそのままです）");
  // The edit beside the file: in UTF-8 when Shift_JIS cannot hold it, else
  // the DOS text that could not be written.
  std::string keep = keep_name(h.path, wb.ok ? "NEW" : "UTF");
  if (!keep.empty() && write_new(join(dir_of(h.path), keep), wb.bytes, 0644)) {
    notice.add("編集した内容は " + keep + (wb.ok ? " にあります" : " にあります（UTF-8）"));
  } else {
    views.keep();
    notice.add("編集した内容は " + utf8_to_cp932(h.view_path) + " にあります");
  }
}

// After the editor, for a file it edited in place: NAME.BAK as VORN's
// `back` asks, and no NAME~ left that the editor made.
void take_back_direct(const Handed& h, const EditSettings& settings) {
  std::string tilde = h.path + "~";
  struct stat st;
  if (!h.tilde_before && ::lstat(tilde.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(tilde.c_str());
  if (!h.before || settings.back != 1 || dos_upper(extension(h.path)) == "BAK") return;
  std::optional<std::string> now = read_bytes(h.path);
  if (!now || *now == *h.before) return;
  std::string bak = join(dir_of(h.path), backup_name(h.path));
  ::unlink(bak.c_str());
  write_new(bak, *h.before, 0644);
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
  bool utf8 = utf8_locale();
  Notice notice(utf8);
  std::string program = find_host_program(editor_words.empty() ? "" : editor_words[0]);
  if (program.empty()) {
    std::string word = editor_words.empty() ? "" : editor_words[0];
    notice.add(std::string(name) + " : エディタ " + utf8_to_cp932(word) + " がこのホストにありません");
    notice.show();
    return 1;
  }
  EditorFamily family = family_of_program(editor_words[0], program);

  std::string self = own_dir();
  EditSettings settings = read_edit_settings(self.empty() ? "" : self + "/../VORN.CFG");
  // The error jump names a host editor's line option nowhere: the line is
  // the one VORN decides from the same ERR.TXT.
  if (req.line == 0 && is_error_jump(req)) req.line = error_line(req.files[1], req.files[0], settings.jump != 0);

  // An editor that cannot read Shift_JIS gets a view only where the terminal
  // shows UTF-8; on a Shift_JIS terminal the bytes are what it shows.
  bool views_wanted = !reads_sjis(family) && utf8;
  ViewDir views;
  std::vector<Handed> handed;
  EditRequest given = req;
  for (std::size_t i = 0; i < req.files.size(); ++i) {
    Handed h;
    h.path = req.files[i];
    struct stat st;
    bool exists = ::stat(h.path.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode)) h.before = read_bytes(h.path);
    h.tilde_before = ::lstat((h.path + "~").c_str(), &st) == 0;
    if (views_wanted && (h.before || !exists)) {
      std::optional<DosText> text = h.before ? read_dos_text(*h.before) : std::optional<DosText>(DosText{});
      std::string where = text ? views.place(base_name(h.path)) : "";
      if (text && !where.empty()) {
        h.view_before = view_text(*text);
        bool writable = !exists ? ::access(dir_of(h.path).c_str(), W_OK) == 0 : ::access(h.path.c_str(), W_OK) == 0;
        if (!h.before || write_new(where, h.view_before, writable ? 0600 : 0400)) {
          h.text = std::move(text);
          h.view_path = where;
          given.files[i] = where;
        }
      }
    }
    handed.push_back(std::move(h));
  }

  std::vector<std::string> argv = host_editor_argv(editor_words, family, given);
  int rc = run_program(program, argv);
  if (rc == 127) notice.add(std::string(name) + " : " + utf8_to_cp932(program) + " を起動できません");

  for (auto& h : handed) {
    if (h.text) {
      take_back_view(h, settings, notice, views);
    } else {
      take_back_direct(h, settings);
    }
  }
  notice.show();
  return rc == 127 ? 1 : rc;
}

}  // namespace standin
