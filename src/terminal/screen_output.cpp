// The console's output side on a terminal (see screen_output.h).
//
// Every program of the machine keeps its own copy of the screen. Where it
// starts, or comes back from an outside program, the terminal is asked for
// its cursor position (ESC[6n) and the model takes that position with its
// cells unknown: it then draws only what it writes itself, so the output of
// the program before stays readable, and a clear of the screen clears the
// terminal. A terminal that does not answer is asked no more.
#include "terminal/screen_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "terminal/console_internal.h"
#include "terminal/console_io.h"
#include "terminal/console_trace.h"
#include "terminal/screen_render.h"

namespace dos::con::host_screen {

namespace {

constexpr int kAnswerWaitMs = 500;
// A cooked terminal echoes what is typed; output after a pause this long may
// follow an echoed line, so the cursor is asked for afresh.
constexpr long long kEchoPauseMs = 100;

volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stopped = 0;  // back from a stop: the shell wrote on the terminal
bool g_trace = false;

struct Host {
  bool asked = false;
  bool active = false;
  screen::Screen model;
  std::unique_ptr<screen::Renderer> renderer;
  bool fresh = true;           // nothing written yet
  bool after_program = false;  // an outside program had the terminal
  bool no_answer = false;      // the terminal does not report its cursor
  long long last_draw_ms = 0;
  std::size_t pending = 0;
  std::function<void(std::string_view)> stray;  // where keys read meanwhile go
};

// Never destroyed: the exit handlers that give the terminal back run after
// static objects made later than their registration are gone.
Host& host() {
  static Host* h = new Host;
  return *h;
}

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void write_raw(std::string_view s) { detail::write_all(s.data(), s.size()); }

void write_all(std::string_view s) {
  if (!g_trace) return write_raw(s);
  std::string marked(con::trace::kRenderOpen);
  marked += s;
  marked += con::trace::kRenderClose;
  write_raw(marked);
}

void terminal_size(int& rows, int& cols) {
  winsize ws{};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = screen::kRows;
    cols = screen::kCols;
  }
}

// Finds "ESC [ row ; col R" in GOT; takes it out.
bool take_report(std::string& got, int& row, int& col) {
  for (std::size_t i = got.find('\x1b'); i != std::string::npos; i = got.find('\x1b', i + 1)) {
    std::size_t j = i + 1;
    if (j >= got.size() || got[j] != '[') continue;
    int v[2] = {0, 0}, k = 0;
    bool digits = false;
    for (++j; j < got.size(); ++j) {
      char c = got[j];
      if (c >= '0' && c <= '9') {
        if (v[k] < 10000) v[k] = v[k] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && k == 0 && digits) {
        k = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (j < got.size() && got[j] == 'R' && k == 1 && digits) {
      row = v[0];
      col = v[1];
      got.erase(i, j + 1 - i);
      return true;
    }
  }
  return false;
}

// Set, for every program started from here on, once the terminal has not
// answered: the machine's programs ask it no more, so a terminal that never
// answers costs one wait per start of the machine, not one per program.
constexpr const char* kSilentVar = "VORN_TERMINAL_SILENT";

bool ask_cursor(int& row, int& col, const std::function<void(std::string_view)>& stray) {
  Host& h = host();
  if (!h.no_answer && std::getenv(kSilentVar)) h.no_answer = true;
  if (h.no_answer || !isatty(0) || !isatty(1)) return false;
  termios saved{};
  bool changed = false;
  if (tcgetattr(0, &saved) == 0 && (saved.c_lflag & (ICANON | ECHO))) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    changed = tcsetattr(0, TCSANOW, &t) == 0;
  }
  write_all("\x1b[6n");
  std::string got;
  bool found = false;
  long long deadline = now_ms() + kAnswerWaitMs;
  while (!found) {
    long long left = deadline - now_ms();
    if (left <= 0) break;
    pollfd pf{0, POLLIN, 0};
    int r = poll(&pf, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(pf.revents & POLLIN)) break;
    char buf[256];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    found = take_report(got, row, col);
  }
  if (changed) tcsetattr(0, TCSANOW, &saved);
  if (!found) {
    h.no_answer = true;
    setenv(kSilentVar, "1", 1);
  }
  if (!got.empty() && stray) stray(got);
  return found;
}

// The model takes the terminal's cursor; what the terminal shows elsewhere is
// unknown to it. A cursor below the 25th row: the terminal is scrolled up so
// that it is on the 25th.
// False when the terminal did not answer.
bool take_terminal(const std::function<void(std::string_view)>& stray, bool fresh) {
  Host& h = host();
  int row = 0, col = 0;
  if (!ask_cursor(row, col, stray)) {
    if (fresh) h.renderer->repaint();  // nothing known: start from a clear screen
    else h.renderer->forget_contents();
    return false;
  }
  if (row > screen::kRows) {
    // Line feeds on the bottom row scroll the terminal until the cursor's row
    // is the 25th.
    int rows, cols;
    terminal_size(rows, cols);
    write_all("\x1b[" + std::to_string(rows) + ";1H" + std::string(static_cast<std::size_t>(row - screen::kRows), '\n'));
    row = screen::kRows;
  }
  h.model.forget(row - 1 + h.renderer->view_top(), col - 1 + h.renderer->view_left());
  h.renderer->forget_contents();
  return true;
}

// Back from a stop on a terminal that also shows what others left (a job's
// lines before its outside program, the shell's before this program): the
// shell wrote its own lines below them, so the screen goes on from the line
// the shell left the cursor on, with the row the program waits on (its
// prompt, a PAUSE) written there again, as after an outside program. A clear
// and a redraw of what the model knows would take every line above with it.
// False when the terminal does not answer (the caller then repaints).
bool go_on_below() {
  Host& h = host();
  const int row = h.model.cursor_row(), col = h.model.cursor_col();
  screen::Cell waiting[screen::kCols];
  for (int c = 0; c < screen::kCols; ++c) waiting[c] = h.model.at(row, c);
  if (!take_terminal(h.stray, false)) return false;
  const int now = h.model.cursor_row();
  for (int c = 0; c < screen::kCols; ++c) h.model.set_cell(now, c, waiting[c]);
  h.model.place_cursor(now, col);
  return true;
}

// The line input asks the screen where its line starts instead of asking the
// terminal: the model knows, and its lines are 80 columns wide whatever the
// terminal's size.
bool probe(int& column, int& width) {
  Host& h = host();
  if (!h.active) return false;
  if (h.fresh || h.after_program) {
    // Where the line starts is asked of the terminal once, for the screen.
    take_terminal(h.stray, h.fresh);
    h.fresh = h.after_program = false;
  }
  column = h.model.cursor_col() + 1;
  width = screen::kCols;
  return true;
}

// After a size change that keeps what others left on the terminal: the
// terminal moved its rows as it saw fit (up to keep the cursor in view,
// down again as it gave rows back), and the view is made to agree with it,
// by whole rows, before the screen's own cells are drawn again. A terminal
// that does not answer is taken to have moved them as the view does.
void follow_terminal(int rows, std::string& out) {
  Host& h = host();
  int row = 0, col = 0;
  if (!ask_cursor(row, col, h.stray)) return;
  int want = screen::Renderer::cursor_row_shown(h.model, rows) + 1;
  if (row < want) {
    // The rows stand higher than the view puts them: blank rows in at the top.
    out += "\x1b[1;1H\x1b[" + std::to_string(want - row) + "L";
  } else if (row > want) {
    // Lower: line feeds on the last row move them up, into the scrollback.
    out += "\x1b[" + std::to_string(rows) + ";1H" + std::string(static_cast<std::size_t>(row - want), '\n');
  }
}

}  // namespace

bool active() {
  Host& h = host();
  if (!h.asked) {
    h.asked = true;
    h.active = isatty(1) == 1;
    if (h.active) {
      h.renderer = std::make_unique<screen::Renderer>(utf8_output());
      // A probe a test set stays.
      if (!detail::screen_probe()) detail::set_screen_probe(probe);
    }
  }
  return h.active;
}

void feed(const char* p, std::size_t n, bool cooked, const std::function<void(std::string_view)>& stray) {
  Host& h = host();
  if (!active() || n == 0) return;
  // Keys read while the terminal is asked later on (after a resize) go
  // where the writer says, also for a program that never set up the keys.
  if (!h.stray) h.stray = stray;
  if (h.fresh || h.after_program) {
    take_terminal(stray, h.fresh);
    h.fresh = h.after_program = false;
  } else if (cooked && h.pending == 0 && now_ms() - h.last_draw_ms >= kEchoPauseMs) {
    int row, col;
    if (ask_cursor(row, col, stray)) {
      h.model.place_cursor(row - 1 + h.renderer->view_top(), col - 1 + h.renderer->view_left());
      h.renderer->forget_contents();
    }
  }
  h.model.feed(std::string_view(p, n));
  h.pending += n;
}

screen::Screen* cells() {
  Host& h = host();
  if (!active()) return nullptr;
  if (h.fresh || h.after_program) {
    take_terminal(h.stray, h.fresh);
    h.fresh = h.after_program = false;
  }
  return &h.model;
}

void cells_changed() {
  if (active()) ++host().pending;
}

int shown_rows() {
  int rows, cols;
  terminal_size(rows, cols);
  return rows < screen::kRows ? rows : screen::kRows;
}

void show_cursor() {
  Host& h = host();
  if (!active() || h.model.cursor_visible()) return;
  h.model.set_cursor_visible(true);
  ++h.pending;
}

std::size_t pending() { return host().pending; }

void draw(std::string& out) {
  Host& h = host();
  if (!active() || h.fresh) return;
  int rows, cols;
  terminal_size(rows, cols);
  if (g_resized) {
    g_resized = 0;
    if (g_stopped) {
      // The shell wrote its lines and took the cursor: a screen the model
      // knows whole is drawn afresh, as after a program that took the whole
      // screen; one that also shows what others left goes on below.
      g_stopped = 0;
      if (!h.renderer->shows_others() || !go_on_below()) h.renderer->repaint();
    } else if (!h.renderer->resized()) {
      follow_terminal(rows, out);
    }
  } else if (h.pending == 0) {
    return;
  }
  h.renderer->render(h.model, rows, cols, out);
  h.pending = 0;
  h.last_draw_ms = now_ms();
}

void hand_back(std::string& out) {
  Host& h = host();
  if (!active() || h.fresh) return;
  h.renderer->hand_back(out);
}

void outside_program_ran() {
  if (active()) host().after_program = true;
}

void set_trace(bool on) { g_trace = on; }

void set_stray(std::function<void(std::string_view)> stray) { host().stray = std::move(stray); }

void note_resize() { g_resized = 1; }
void note_stop() {
  g_stopped = 1;
  g_resized = 1;
}
bool resize_noted() { return g_resized != 0; }

}  // namespace dos::con::host_screen
