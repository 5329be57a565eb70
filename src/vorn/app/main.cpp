// vorn: the programming environment. Opens the machine, puts the console in
// raw mode and runs the main loop; every end unwinds to here with its exit
// status, and the terminal is given back on every way out.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/app.h"
#include "machine/console_io.h"
#include "machine/machine.h"

int main() {
  dos::open_machine_from_env();
  dos::con::init();
  auto session = std::make_unique<vorn::Session>();
  int status = 1;
  try {
    vorn::vorn_main(*session);
  } catch (const vorn::VornExit& e) {
    status = e.status;
  } catch (const std::exception& e) {
    dos::con::flush();
    dos::con::restore();
    std::fprintf(stderr, "vorn: %s\n", e.what());
    return 1;
  }
  dos::con::flush();
  dos::con::restore();
  return status;
}
