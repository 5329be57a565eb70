// VORN.CFG as the settings reader takes it apart, and the record written back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "session/session.h"
#include "config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto s = std::make_unique<vorn::Session>();
  vorn::parse_config(*s, std::string(reinterpret_cast<const char*>(data), size));
  // Every text within its capacity: the NUL must lie inside each field.
  auto fits = [](const char* p, std::size_t cap) { return std::memchr(p, 0, cap + 1) != nullptr; };
  if (!fits(s->cfg.surc, vorn::kFieldCap) || !fits(s->cfg.kisyu, vorn::kKisyuCap) ||
      !fits(s->cfg.tool, vorn::kToolCap) || !fits(s->cfg.src_dir, vorn::kFieldCap) ||
      !fits(s->cfg.exe_dir, vorn::kFieldCap) || !fits(s->cfg.optn, vorn::kFieldCap))
    __builtin_trap();
  std::string again = vorn::format_config(*s);
  auto t = std::make_unique<vorn::Session>();
  vorn::parse_config(*t, again);
  if (vorn::format_config(*t) != again) __builtin_trap();  // written and read back: the same record
  return 0;
}
