// vcom, the machine's command processor (C:\COMMAND.COM): "/C LINE" runs one
// line (or a batch file) and ends, "/K LINE" runs it and stays at the
// prompt, no switch gives the interactive prompt. The exit status is the
// ERRORLEVEL left by the last command.
#include <cstdio>
#include <string>

#include "about/about.h"
#include "terminal/console_io.h"
#include "machine/machine.h"
#include "vcom/shell.h"

namespace {

const about::Program kAbout = {
    "vcom",
    "usage: vcom                interactive prompt (EXIT ends it)\n"
    "       vcom /C LINE        run LINE (a command, a program or a batch file) and end\n"
    "       vcom /K LINE        run LINE, then stay at the prompt\n"
    "       vcom --help | --version\n"
    "\n"
    "The command processor of a machine (its C:\\COMMAND.COM), on the machine that\n"
    "VORN_MACHINE names. The exit status is the ERRORLEVEL of the last command.\n"
    "Other switches (/E:, /P) and a path before the switch are taken and ignored,\n"
    "as DOS does. See vcom(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = about::answer(argc, argv, kAbout)) return *status;
  dos::open_machine_from_env();
  vcom::Shell sh;
  try {
    bool have_line = false, stay = false;
    std::string line;
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      if (a.size() >= 2 && a[0] == '/' && (a[1] == 'C' || a[1] == 'c' || a[1] == 'K' || a[1] == 'k')) {
        stay = a[1] == 'K' || a[1] == 'k';
        have_line = true;
        line = a.substr(2);
        for (int j = i + 1; j < argc; ++j) {
          if (!line.empty()) line += ' ';
          line += argv[j];
        }
        break;
      }
      // Other switches (/E:, /P) and the command processor's own path are accepted and ignored.
    }
    if (have_line) sh.run_line(line);
    if (!have_line || (stay && !sh.exit_requested)) sh.interactive_loop(!have_line);
    vcom::console_flush();
  } catch (const dos::MachineError& e) {
    vcom::console_flush();
    std::fprintf(stderr, "vcom: %s\n", e.what());
    return 1;
  }
  return sh.exit_status();
}
