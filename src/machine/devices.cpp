// The device table (see devices.h).
#include "machine/devices.h"

#include "encoding/sjis.h"

namespace dos {

namespace {

// Several names may share one Device. Names must be upper case and without a colon, because they
// are compared with the output of last_word.
struct Entry {
  const char* name;
  Device device;
};

constexpr Entry kDevices[] = {
    {"CON", Device::kCon},   {"NUL", Device::kNul},   {"AUX", Device::kAux},   {"COM1", Device::kAux},
    {"COM2", Device::kAux},  {"COM3", Device::kAux},  {"COM4", Device::kAux},  {"PRN", Device::kPrn},
    {"LPT1", Device::kPrn},  {"LPT2", Device::kPrn},  {"LPT3", Device::kPrn},  {"CLOCK$", Device::kClock},
};

// The last component without its extension, blanks and a trailing ":",
// upper case (a trail byte is never taken for a separator).
std::string last_word(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (sjis::is_lead(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    // A colon inside the path ends a drive, so "c:con" gives "con". One in the last position
    // belongs to the device name and is removed below.
    if (c == '\\' || c == '/' || (c == ':' && i + 1 < path.size())) start = i + 1;
  }
  std::string w(path.substr(start));
  // The colon goes before the extension and the blanks, so "con .txt:" is reduced to "con .txt",
  // then "con ", then "CON".
  if (!w.empty() && w.back() == ':') w.pop_back();
  std::size_t dot = w.find('.');
  if (dot != std::string::npos) w.erase(dot);
  while (!w.empty() && w.back() == ' ') w.pop_back();
  // This also changes trail bytes in the letter range. It does not affect the lookup, since the
  // table holds only ASCII names and a word with a lead byte matches none.
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return w;
}

}  // namespace

Device device_named(std::string_view path) {
  std::string w = last_word(path);
  for (const Entry& e : kDevices)
    if (w == e.name) return e.device;
  return Device::kNone;
}

// Tells apart names that device_named joins: "lpt2" and "prn" are both kPrn there, but "LPT2" and
// "PRN" here.
std::string device_word(std::string_view path) {
  std::string w = last_word(path);
  for (const Entry& e : kDevices)
    if (w == e.name) return w;
  return "";
}

}  // namespace dos
