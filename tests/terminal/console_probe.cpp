// A small program on the machine's console, driven by the console tests
// through a pseudo-terminal or a pipe:
//   keys     prints every key byte as hex until "q" (or end of input: "END")
//   keys clear|below  the same after "waiting> " (on the line after "ready"),
//            on a screen it cleared first or below what the terminal showed
//   line N   reads a line of at most N bytes and prints it in hex
//   probed-line N C  the same on a screen of the console's own, cursor in column C
//   write H  writes the bytes given in hex, in two halves, then ends
//   wait     prints what a read with a short timeout gives, then the next key
//            and whether another is waiting
//   modes    prints "icanon" or "-icanon" for the terminal's line mode, then
//            interrupts its whole process group (as a Ctrl-C would)
//   copy F   copies standard input to file F
//   hold     enters raw mode, says "ready", waits for a signal
//   throw    enters raw mode, says "ready", ends by an uncaught exception
//   spawn P A...  enters raw mode, runs host program P with arguments A...,
//            says "back" and prints the next key byte in hex
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/console_internal.h"
#include "terminal/console_io.h"
#include "machine/machine.h"

namespace con = dos::con;

namespace {

void say(const std::string& s) {
  con::write(s);
  con::flush();
}

std::string hex(int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x ", b);
  return buf;
}

std::string unhex(const char* h) {
  std::string out;
  for (std::size_t i = 0; h[i] && h[i + 1]; i += 2) out += static_cast<char>(std::stoi(std::string(h + i, 2), nullptr, 16));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "modes") {
    termios t{};
    tcgetattr(0, &t);
    std::printf("%s\n", (t.c_lflag & ICANON) ? "icanon" : "-icanon");
    std::fflush(stdout);
    kill(0, SIGINT);
    return 0;
  }
  if (mode == "copy" && argc > 2) {
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    int c;
    while ((c = std::getchar()) != EOF) std::fputc(c, out);
    return std::fclose(out) == 0 ? 0 : 1;
  }
  con::init();
  if (mode == "keys") {
    if (argc > 2 && std::strcmp(argv[2], "clear") == 0) say("\x1b[2J");
    say("ready\n");
    if (argc > 2) say("waiting> ");
    for (;;) {
      int b = con::read_byte();
      if (b == -2) {
        // End of input stays the end: a second read says so at once.
        say(con::read_byte(-1) == -2 ? "END\n" : "AGAIN\n");
        return 0;
      }
      if (b == 'q') return 0;
      say(hex(b));
    }
  }
  if (mode == "wait") {
    say("ready\n");
    say(std::to_string(con::read_byte(100)) + "\n");
    say(hex(con::read_byte(-1)));
    say(con::key_ready() ? "more\n" : "none\n");
    return 0;
  }
  if (mode == "probed-line" && argc > 3) {
    // As "line", on a screen the console keeps itself, whose cursor stands in
    // column argv[3] of 80.
    static int column = std::stoi(argv[3]);
    dos::con::detail::set_screen_probe([](int& col, int& width) {
      col = column;
      width = 80;
      return true;
    });
    mode = "line";
  }
  if (mode == "line" && argc > 2) {
    say("ready\n");
    std::string line = con::read_line(static_cast<std::size_t>(std::stoul(argv[2])));
    std::string out = "[";
    for (unsigned char c : line) out += hex(c);
    say(out + "]\n");
    return 0;
  }
  if (mode == "write" && argc > 2) {
    std::string bytes = unhex(argv[2]);
    std::size_t half = bytes.size() / 2;
    con::write(bytes.data(), half);
    con::flush();
    con::write(bytes.data() + half, bytes.size() - half);
    return 0;  // the rest is flushed at exit
  }
  if (mode == "hold") {
    say("ready\n");
    for (;;) pause();
  }
  if (mode == "spawn" && argc > 2) {
    say("ready\n");
    std::vector<std::string> args(argv + 2, argv + argc);
    int rc = dos::spawn(args[0], args, "/");
    say("back " + std::to_string(rc) + "\n");
    say(hex(con::read_byte()) + "\n");
    return 0;
  }
  if (mode == "throw") {
    say("ready\n");
    throw std::runtime_error("unexpected");
  }
  return 2;
}
