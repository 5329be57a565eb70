// vorn: the programming environment. Opens the machine, puts the console in
// raw mode and runs the main loop; every end unwinds to here with its exit
// status, and the terminal is given back on every way out.
#include <cstdio>
#include <exception>
#include <memory>

#include "about/about.h"
#include "app/app.h"
#include "terminal/console_io.h"
#include "machine/machine.h"

namespace {

const about::Program kAbout = {
    "vorn",
    "usage: vorn\n"
    "       vorn --help | --version\n"
    "\n"
    "VORN, the programming environment, runs on a machine: start it with vornrun,\n"
    "which names the machine in VORN_MACHINE, starts VORN in C:\\LSIC86 and runs the\n"
    "jobs VORN leaves. On a machine VORN reads no arguments (these two included).\n"
    "See vorn(1) and vornrun(1).\n",
    true};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = about::answer(argc, argv, kAbout)) return *status;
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
