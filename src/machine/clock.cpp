// The machine's clock and memory: the fixed clock of the settings (for
// reproducible screens), a test's replacement, or the host's local time.
#include <ctime>

#include "machine/internal.h"

namespace dos {

namespace {
std::function<DateTime()>& clock_hook() {
  static std::function<DateTime()> hook;
  return hook;
}
}  // namespace

DateTime now() {
  if (clock_hook()) return clock_hook()();
  if (machine_open() && settings().fixed_clock) {
    const int* c = settings().clock;
    return DateTime{c[0], c[1], c[2], c[3], c[4], c[5]};
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void set_clock(std::function<DateTime()> clock) { clock_hook() = std::move(clock); }

unsigned long long largest_free_block() {
  if (!machine_open() || settings().memory_block == 0) return kDefaultMemory;
  return settings().memory_block;
}

}  // namespace dos
