// The device table: which names are DOS devices, for every program.
#include <gtest/gtest.h>

#include "machine/devices.h"

namespace {

using dos::Device;

TEST(Devices, TheLastNameOfAPathIsADeviceInAnyFolderWithAnyExtension) {
  struct Case {
    const char* path;
    Device device;
    const char* word;
  } cases[] = {
      {"CON", Device::kCon, "CON"},
      {"con:", Device::kCon, "CON"},            // a trailing colon
      {"C:\\X\\nul.txt", Device::kNul, "NUL"},  // a folder and an extension in front
      {"D:NUL", Device::kNul, "NUL"},
      {"aux", Device::kAux, "AUX"},
      {"COM1", Device::kAux, "COM1"},
      {"COM4", Device::kAux, "COM4"},         // the last serial port
      {"COM5", Device::kNone, ""},            // one past it
      {"COM", Device::kNone, ""},
      {"PRN", Device::kPrn, "PRN"},
      {"LPT3.DOC", Device::kPrn, "LPT3"},     // the last printer
      {"LPT4", Device::kNone, ""},            // one past it
      {"CLOCK$", Device::kClock, "CLOCK$"},
      {"C:\\NUL\\X.C", Device::kNone, ""},     // only the last name counts
      {"NULL", Device::kNone, ""},
      {"\x83\x5c" "CON", Device::kNone, ""},   // a trail byte 5Ch is no separator
      {"", Device::kNone, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::device_named(c.path), c.device) << c.path;
    EXPECT_EQ(dos::device_word(c.path), c.word) << c.path;
  }
}

}  // namespace
