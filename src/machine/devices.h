// The DOS devices: the one table every program of the machine asks whether a
// name is a device (the command processor, a DOS program's INT 21h, the
// machine's own files, the build jobs). A device is found by the last
// component of a path in any folder, whatever its extension, with or without
// a trailing ":".
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class Device {
  kNone,
  kCon,    // CON: the console
  kNul,    // NUL: nothing read, everything taken
  kAux,    // AUX, COM1-COM4: no serial port on this machine; as NUL
  kPrn,    // PRN, LPT1-LPT3: the machine's printer
  kClock,  // CLOCK$: DOS's clock record
};

// The device PATH names, or kNone.
Device device_named(std::string_view path);

// The device's own name ("LPT2" from "c:\x\lpt2.txt"), upper case; "" for a
// name that is no device.
std::string device_word(std::string_view path);

}  // namespace dos
