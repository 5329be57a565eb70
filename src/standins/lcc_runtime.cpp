// The console runtime of programs built by LCC. A DOS program writes
// Shift_JIS to its console; on this host its console may be a UTF-8
// terminal, which shows those bytes as garbage. When (and only when) the
// program's standard output is a terminal and the terminal speaks UTF-8 (the
// machine's rule: VORN_TERMINAL, else anything but a Shift_JIS locale),
// the runtime puts a small converter between the program and the terminal
// before main runs. Output to files and pipes (ERR.TXT, >OUT.TXT) stays
// Shift_JIS, as the DOS side expects. Likewise, when standard input is a
// UTF-8 terminal, what the user types reaches the program's stdin stream in
// Shift_JIS, so that typed Japanese compares with and prints like the
// program's own text.
#include "lcc_runtime.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace standin {

// Embedded C that routes a program's console text through Shift_JIS and UTF-8 conversion, plus the
// test that decides whether an already compiled copy can be linked. Its constructor swaps stdin
// for a converting stream, then forks: the child reads the pipe and writes the terminal, while the
// parent goes on to main as the program itself. At exit the parent flushes before it closes
// descriptors 1 and 2, because the child stops only at end of file, and then waits for it so the
// last output appears. Input is set up before stdout is tested, so typed text is converted even
// when output is redirected.
const char* const kConsoleRuntimeSource = R"RUNTIME(
#define _GNU_SOURCE
/* freopen below must keep its own name, whatever a compile adds with -D. */
#undef _FILE_OFFSET_BITS
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t lcc_console_pid = -1;

/* The machine's rule for the terminal's encoding: VORN_TERMINAL when it says
   shift_jis or utf-8, else Shift_JIS only for a Shift_JIS codeset, UTF-8 for
   every other locale (the C locale and none at all included). */
static int lcc_console_same(const char *a, const char *b)
{
    for (;;) {
        int x, y;
        while (*a == '-' || *a == '_') a++;
        while (*b == '-' || *b == '_') b++;
        if (!*a || !*b) return !*a && !*b;
        x = (*a >= 'a' && *a <= 'z') ? *a - 32 : *a;
        y = (*b >= 'a' && *b <= 'z') ? *b - 32 : *b;
        if (x != y) return 0;
        a++; b++;
    }
}

static int lcc_console_utf8(void)
{
    static const char *const sjis[] = {"shift_jis", "sjis", "cp932", "windows-31j", "ms_kanji"};
    const char *forced = getenv("VORN_TERMINAL");
    const char *codeset;
    int utf8 = 1;
    size_t i;
    char *saved, *copy;
    if (forced && lcc_console_same(forced, "shift_jis")) return 0;
    if (forced && lcc_console_same(forced, "utf-8")) return 1;
    saved = setlocale(LC_CTYPE, NULL);
    copy = saved ? strdup(saved) : NULL;
    if (setlocale(LC_CTYPE, "")) {
        codeset = nl_langinfo(CODESET);
        for (i = 0; codeset && i < sizeof sjis / sizeof sjis[0]; i++)
            if (lcc_console_same(codeset, sjis[i])) utf8 = 0;
    }
    setlocale(LC_CTYPE, copy ? copy : "C");
    free(copy);
    return utf8;
}

static void lcc_console_write(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) { if (errno == EINTR) continue; return; }
        p += w; n -= (size_t)w;
    }
}

/* The lead-byte test of encoding/sjis.h, written out again: this C source is
   compiled into the user's own programs by the host C compiler and cannot
   include the machine's C++ headers. */
static int lcc_console_lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/* Converts what comes through IN to the terminal OUT until end of file;
   a character split between two reads is kept for the next. */
static void lcc_console_convert(int in, int out)
{
    char buf[4096 + 1];
    char obuf[4 * sizeof buf];
    size_t have = 0;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    for (;;) {
        ssize_t r = read(in, buf + have, sizeof buf - 1 - have);
        size_t len, keep = 0, i = 0;
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        len = have + (size_t)r;
        while (i < len) {
            if (lcc_console_lead((unsigned char)buf[i])) {
                if (i + 1 >= len) { keep = 1; break; }
                i += 2;
            } else {
                i += 1;
            }
        }
        len -= keep;
        if (cd == (iconv_t)-1) {
            lcc_console_write(out, buf, len);
        } else {
            char *ip = buf;
            size_t il = len;
            while (il > 0) {
                char *op = obuf;
                size_t ol = sizeof obuf;
                size_t rc = iconv(cd, &ip, &il, &op, &ol);
                lcc_console_write(out, obuf, (size_t)(op - obuf));
                if (rc == (size_t)-1 && errno != E2BIG) {
                    lcc_console_write(out, "?", 1);
                    ip++; il--;
                }
            }
        }
        if (keep) buf[0] = buf[len];
        have = keep;
    }
    if (have) lcc_console_write(out, "?", 1);
}

/* The keyboard side: the stdin stream reads the terminal through this
   cookie, which turns the UTF-8 the terminal sends into Shift_JIS. The
   terminal itself stays the program's standard input (its line editing,
   echo and modes are untouched). */
#define LCC_KEYS_RAW 1024
static iconv_t lcc_keys_cd = (iconv_t)-1;
static char lcc_keys_carry[4];          /* a character cut by the end of a read */
static size_t lcc_keys_have = 0;
static char lcc_keys_out[LCC_KEYS_RAW + 4]; /* converted, not yet handed over */
static size_t lcc_keys_len = 0, lcc_keys_pos = 0;

static size_t lcc_keys_seq_len(unsigned char c)
{
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    return 1;
}

/* Converts RAW[0..LEN) into lcc_keys_out; a character Shift_JIS lacks
   becomes "?". Shift_JIS never takes more bytes than the UTF-8 did. */
static void lcc_keys_convert(char *raw, size_t len)
{
    char *ip = raw, *op = lcc_keys_out;
    size_t il = len, ol = sizeof lcc_keys_out;
    while (il > 0) {
        size_t rc = iconv(lcc_keys_cd, &ip, &il, &op, &ol);
        if (rc == (size_t)-1 && il > 0) {
            size_t n = lcc_keys_seq_len((unsigned char)*ip);
            if (n > il) n = il;
            if (ol == 0) break;
            *op++ = '?';
            ol--;
            ip += n;
            il -= n;
        }
    }
    lcc_keys_len = (size_t)(op - lcc_keys_out);
    lcc_keys_pos = 0;
}

static ssize_t lcc_keys_read(void *cookie, char *buf, size_t size)
{
    char raw[LCC_KEYS_RAW + sizeof lcc_keys_carry];
    (void)cookie;
    while (lcc_keys_pos >= lcc_keys_len) {
        size_t len, end, i;
        ssize_t r;
        memcpy(raw, lcc_keys_carry, lcc_keys_have);
        r = read(0, raw + lcc_keys_have, LCC_KEYS_RAW);
        if (r < 0) return -1;
        if (r == 0) {
            if (lcc_keys_have == 0) return 0;
            lcc_keys_have = 0;  /* the end cut a character in two */
            lcc_keys_convert((char *)"?", 1);
            break;
        }
        len = lcc_keys_have + (size_t)r;
        end = len;
        for (i = 0; i < len;) {
            size_t n = lcc_keys_seq_len((unsigned char)raw[i]);
            if (i + n > len) { end = i; break; }
            i += n;
        }
        lcc_keys_have = len - end;
        memcpy(lcc_keys_carry, raw + end, lcc_keys_have);
        lcc_keys_convert(raw, end);
    }
    if (size > lcc_keys_len - lcc_keys_pos) size = lcc_keys_len - lcc_keys_pos;
    memcpy(buf, lcc_keys_out + lcc_keys_pos, size);
    lcc_keys_pos += size;
    return (ssize_t)size;
}

static FILE *lcc_keys_stream = NULL;  /* the converting stdin */
static FILE *lcc_keys_plain = NULL;   /* the C library's own */

static void lcc_keys_start(void)
{
    cookie_io_functions_t io;
    FILE *f;
    lcc_keys_cd = iconv_open("CP932", "UTF-8");
    if (lcc_keys_cd == (iconv_t)-1) return;
    memset(&io, 0, sizeof io);
    io.read = lcc_keys_read;
    f = fopencookie(NULL, "r", io);
    if (!f) return;
    /* Line-buffered as a terminal's stdin is: a prompt written without a
       line end is shown before the program waits. */
    setvbuf(f, NULL, _IOLBF, BUFSIZ);
    /* fileno(stdin) still names the terminal (isatty, tcsetattr). */
    f->_fileno = 0;
    lcc_keys_plain = stdin;
    lcc_keys_stream = f;
    stdin = f;
}

/* A program that points stdin elsewhere gets the C library's own stream
   back for it: a converting stream cannot be reopened on a file. */
FILE *freopen(const char *name, const char *mode, FILE *stream)
{
    if (stream != NULL && stream == lcc_keys_stream) {
        lcc_keys_stream = NULL;
        stdin = lcc_keys_plain;
        stream = lcc_keys_plain;
    }
    return freopen64(name, mode, stream);
}

static void lcc_console_end(void)
{
    int status;
    if (lcc_console_pid < 0) return;
    fflush(stdout);
    fflush(stderr);
    close(1);
    close(2);
    while (waitpid(lcc_console_pid, &status, 0) < 0 && errno == EINTR) {}
}

__attribute__((constructor)) static void lcc_console_start(void)
{
    int fds[2];
    int err_too;
    pid_t pid;
    if (!lcc_console_utf8()) return;
    if (isatty(0)) lcc_keys_start();
    if (!isatty(1)) return;
    err_too = isatty(2);
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid < 0) { close(fds[0]); close(fds[1]); return; }
    if (pid == 0) {
        /* The converter ends when the program's end closes the pipe; a
           Ctrl-C meant for the program must not cut its last output off. */
        signal(SIGINT, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        signal(SIGTSTP, SIG_IGN);
        close(fds[1]);
        lcc_console_convert(fds[0], 1);
        _exit(0);
    }
    close(fds[0]);
    dup2(fds[1], 1);
    if (err_too) dup2(fds[1], 2);
    close(fds[1]);
    /* As on a terminal: lines appear at once, and a prompt before input. */
    setvbuf(stdout, NULL, _IOLBF, BUFSIZ);
    lcc_console_pid = pid;
    atexit(lcc_console_end);
}
)RUNTIME";

namespace {

// Where NAME is found on PATH, symbolic links resolved ("" when nowhere):
// the compiler's own file, whose time says when it last changed.
std::string compiler_file(const std::string& name) {
  // A name with a slash is already a path, so PATH is not searched: "./cc" means that one file,
  // while "cc" goes through the loop below.
  if (name.find('/') != std::string::npos) {
    char real[PATH_MAX];
    // realpath returns null when the file does not exist or a link on the way is broken, and that
    // becomes "". The result is copied into the returned string, so the local buffer does not
    // outlive its use.
    return realpath(name.c_str(), real) ? real : "";
  }
  const char* path = std::getenv("PATH");
  // An unset PATH and an empty one are treated alike and give the two usual directories, so p is
  // never null when the loop starts.
  const char* p = (path && *path) ? path : "/usr/bin:/bin";
  // Entries are tried from left to right and the first match wins, as in a shell, so the file
  // found here is the one that running the bare name would normally pick. The loop ends only
  // through a return: the match, or "" after the last entry.
  for (;;) {
    const char* colon = std::strchr(p, ':');
    // The last entry has no colon after it, so its length runs to the end of the string. With
    // "/usr/bin:/bin" the first pass takes 8 characters and the second takes 4.
    const std::size_t len = colon ? static_cast<std::size_t>(colon - p) : std::strlen(p);
    // An empty entry stands for the current directory, by the usual PATH convention. "/bin::/opt"
    // therefore tries "/bin/NAME", "./NAME" and "/opt/NAME"; without the "." the middle one would
    // become "/NAME" in the root directory.
    std::string full = (len ? std::string(p, len) : std::string(".")) + "/" + name;
    char real[PATH_MAX];
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a directory that
    // happens to have the name is passed over. realpath comes last because it is needed only for a
    // real candidate; if it fails, the search moves on to the next entry.
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && realpath(full.c_str(), real)) return real;
    // This test has to come before the step below, which would otherwise do arithmetic on a null
    // pointer.
    if (!colon) return "";
    // After a trailing colon p points at the terminating zero, so one more pass runs with length 0
    // and tries the current directory: "/bin:" gives "/bin/NAME" and then "./NAME".
    p = colon + 1;
  }
}

}  // namespace

// Decides from file metadata alone, without opening the object. Each doubtful case returns "",
// which costs the caller only an extra compile, whereas a wrong yes could break the link. Nothing
// is remembered between calls, so a compiler replaced in the meantime is noticed at the next one.
std::string prebuilt_runtime(const std::string& dir, const std::string& compiler) {
  // An empty DIR would turn the path below into a file in the root directory.
  if (dir.empty()) return "";
  const std::string object = dir + "/" + kConsoleRuntimeObject;
  struct stat obj;
  // The order matters: obj holds values only once stat has succeeded. An empty file counts as
  // missing, since it cannot be a usable object.
  if (stat(object.c_str(), &obj) != 0 || !S_ISREG(obj.st_mode) || obj.st_size == 0) return "";
  const std::string cc = compiler_file(compiler);
  struct stat tool;
  // Without the compiler's file there is no time to compare with, so the object's age cannot be
  // judged and it is not used.
  if (cc.empty() || stat(cc.c_str(), &tool) != 0) return "";
  // Seconds decide first, and nanoseconds count only when the seconds are equal. An object at 101
  // s + 0 ns is newer than a compiler at 100 s + 900 ns although its nanoseconds are lower; at 100
  // s + 500 ns against 100 s + 700 ns it is older and refused. Exactly equal times are accepted.
  if (obj.st_mtim.tv_sec < tool.st_mtim.tv_sec ||
      (obj.st_mtim.tv_sec == tool.st_mtim.tv_sec && obj.st_mtim.tv_nsec < tool.st_mtim.tv_nsec))
    return "";
  // The path is DIR and the name joined as given, with no links resolved, so a relative DIR gives
  // a path that holds only from the same working directory.
  return object;
}

}  // namespace standin
