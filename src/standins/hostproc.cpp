// Host process and text helpers of the stand-ins (see hostproc.h).
#include "hostproc.h"
#include "terminal/console_io.h"
#include "encoding/convert.h"
#include "encoding/sjis.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <cstring>

// Starts host programs and converts text between the DOS side's Shift_JIS and the host's UTF-8.
// run() forks, waits and returns an exit status, while exec_replace() turns the current process
// into the program; both build their argument array with c_argv() and search PATH through execvp.
// The text helpers work on byte strings and step over whole characters, so that no two-byte
// character is split.
extern char** environ;

namespace standin {

namespace {

// The pointers borrow from ARGV's strings, so ARGV must outlive the result and stay unchanged.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> v;
  for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

using dos::sjis::is_lead;

}  // namespace

namespace {

// The host program being waited for runs in a process group of its own (the
// compiler driver and the passes it starts: cc1, as, ld), and an end signal
// that reaches this program meanwhile is handed on to that whole group, so
// that nothing of it goes on writing into the machine after the launcher
// has ended. This program then ends by the signal itself.
volatile sig_atomic_t g_group = 0;
volatile sig_atomic_t g_signal = 0;

void hand_on(int sig) {
  if (g_signal == 0) g_signal = sig;
  pid_t group = static_cast<pid_t>(g_group);
  if (group > 0) kill(-group, sig);
}

constexpr int kHandedOn[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// A group that outlives the signal by this long is killed.
constexpr int kGraceMs = 2000;

}  // namespace

int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        std::string* captured) {
  if (argv.empty()) return 127;
  int fds[2] = {-1, -1};
  if (captured && pipe2(fds, O_CLOEXEC) != 0) return 127;
  std::fflush(nullptr);
  // Signals this program was started with ignored stay ignored, for the
  // child too; the others are handed on.
  struct sigaction fwd {}, old[std::size(kHandedOn)];
  fwd.sa_handler = hand_on;
  sigemptyset(&fwd.sa_mask);
  g_signal = 0;
  g_group = 0;
  for (std::size_t i = 0; i < std::size(kHandedOn); ++i) {
    sigaction(kHandedOn[i], nullptr, &old[i]);
    if (old[i].sa_handler != SIG_IGN) sigaction(kHandedOn[i], &fwd, nullptr);
  }
  auto put_back = [&] {
    for (std::size_t i = 0; i < std::size(kHandedOn); ++i) sigaction(kHandedOn[i], &old[i], nullptr);
  };
  pid_t pid = fork();
  if (pid < 0) {
    put_back();
    if (captured) {
      close(fds[0]);
      close(fds[1]);
    }
    return 127;
  }
  if (pid == 0) {
    for (std::size_t i = 0; i < std::size(kHandedOn); ++i) sigaction(kHandedOn[i], &old[i], nullptr);
    setpgid(0, 0);
    if (captured) {
      // Out of the terminal's foreground group, it must not read the
      // terminal either.
      int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (null >= 0) dup2(null, 0);
      dup2(fds[1], 1);
      dup2(fds[1], 2);
    }
    for (const auto& e : extra_env) putenv(const_cast<char*>(e.c_str()));
    auto v = c_argv(argv);
    execvp(v[0], v.data());
    _exit(127);
  }
  setpgid(pid, pid);  // as the child does: whichever runs first
  g_group = pid;
  if (g_signal) kill(-pid, g_signal);  // it came before the child existed
  long long signalled_at = -1;
  auto grace_over = [&] {
    if (!g_signal) return false;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long now = ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
    if (signalled_at < 0) signalled_at = now;
    return now - signalled_at >= kGraceMs;
  };
  if (captured) {
    close(fds[1]);
    char buf[4096];
    for (;;) {
      pollfd pf{fds[0], POLLIN, 0};
      int r = poll(&pf, 1, g_signal ? 50 : -1);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        if (grace_over()) kill(-pid, SIGKILL);
        continue;
      }
      if (r < 0) break;
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) {
        captured->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    close(fds[0]);
  }
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, g_signal ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (r == 0) {
      if (grace_over()) kill(-pid, SIGKILL);
      timespec tick = {0, 10 * 1000 * 1000};
      nanosleep(&tick, nullptr);
    }
  }
  // What the driver left of its group (a pass it started) goes with it.
  if (g_signal) kill(-pid, SIGKILL);
  g_group = 0;
  put_back();
  if (g_signal) {
    int sig = g_signal;
    g_signal = 0;
    raise(sig);
  }
  if (status == -1) return 127;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

// Returns only if the program could not be started.
void exec_replace(const std::vector<std::string>& argv) {
  if (argv.empty()) return;
  auto v = c_argv(argv);
  execvp(v[0], v.data());
}

bool on_host_path(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = getenv("PATH");
  const char* p = (path && *path) ? path : "/usr/bin:/bin";
  for (;;) {
    const char* colon = std::strchr(p, ':');
    std::size_t len = colon ? static_cast<std::size_t>(colon - p) : std::strlen(p);
    // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
    std::string full = len ? std::string(p, len) : std::string(".");
    full += '/';
    full += name;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return true;
    if (!colon) return false;
    p = colon + 1;
  }
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dos_upper(const std::string& s) { return dos::sjis::upper_dos(s); }

std::string dos_lower(const std::string& s) { return dos::sjis::lower_dos(s); }

std::string extension(const std::string& name) {
  std::string b = base_name(name);
  std::size_t dot = b.find_last_of('.');
  return dot == std::string::npos ? std::string() : dos_upper(b.substr(dot + 1));
}

std::string utf8_to_cp932(const std::string& s) {
  // Text for messages and files: a character Shift_JIS lacks becomes "?".
  std::string out;
  return dos::utf8_to_cp932(s, out, dos::Unconvertible::kQuestionMark) ? out : s;
}

std::string cut_sjis(const std::string& s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t i = 0;
  while (i < max) {
    std::size_t w = is_lead(static_cast<unsigned char>(s[i])) ? 2 : 1;
    // With max 4, a one-byte character and two two-byte ones are cut to 3 bytes.
    if (i + w > max) break;
    i += w;
  }
  return s.substr(0, i);
}

std::string own_dir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<std::size_t>(n));
  std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

void say(const std::string& sjis_line) {
  std::string text = sjis_line + "\r\n";
  if (::isatty(1)) {
    // Through the machine's console: a message quotes the user's files (an
    // #error line, a makefile's names), and whatever control sequence they
    // hold must not reach the terminal; the console also speaks its encoding.
    dos::con::write(text);
    dos::con::flush();
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace standin
