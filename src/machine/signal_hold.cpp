// Holding off the end signals around the writes that must not be cut short:
// the settings file and the machine state are written to a new file and
// renamed over the old one, and a hang-up between the two would leave the
// new file lying about.
#include <csignal>

#include "machine/machine.h"

namespace dos {
namespace {

int depth = 0;
sigset_t saved;

sigset_t end_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&set, sig);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  if (depth++ == 0) {
    sigset_t set = end_signals();
    sigprocmask(SIG_BLOCK, &set, &saved);
  }
}

SignalHold::~SignalHold() {
  if (--depth == 0) sigprocmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace dos
