// The machine's settings file and state file as the machine library reads
// them. The first byte chooses which file the rest becomes.
#include <cstdint>
#include <string>

#include "common.h"
#include "machine/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::machine();
  if (size == 0) return 0;
  if (data[0] & 1) {
    static std::string other = [] {
      char tmpl[] = "/tmp/vorn-fuzz-settings-XXXXXX";
      return std::string(mkdtemp(tmpl));
    }();
    fuzz::write_host(other + "/" + dos::kSettingsFile, data + 1, size - 1);
    try {
      (void)dos::detail::read_settings(other);
    } catch (const dos::MachineError&) {
    }
  } else {
    fuzz::write_host(dir + "/" + dos::kStateFile, data + 1, size - 1);
    dos::detail::MachineState st = dos::detail::read_state();
    if (st.drive < 1 || st.drive > 26) __builtin_trap();
  }
  return 0;
}
