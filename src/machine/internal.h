// Internals shared by the files of the machine library: the open machine's
// in-process record, CP932 byte helpers and the host-name conversions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoding/convert.h"
#include "machine/machine.h"
#include "encoding/sjis.h"

namespace dos::detail {

// ---- the open machine
struct MachineRecord {
  bool open = false;
  std::string dir;        // absolute host path, no trailing "/"
  Settings settings;
  std::vector<std::pair<std::string, std::string>> env;  // this process's DOS environment
  bool state_warned = false;  // the damaged-state message is said once
};
MachineRecord& machine();

// Throws MachineError when no machine is open.
void require_open();

// Parses the settings file of DIR (throws MachineError "PATH line N: ...").
Settings read_settings(const std::string& dir);

// Fills machine().env from the settings and what a parent passed down.
void load_environment();

// The ELF note every program linked with this library carries, by which
// the command processor knows a program built on the machine (programs.h).
inline constexpr char kMachineNoteName[] = "VORN";
inline constexpr unsigned kMachineNoteType = 0x4D41;  // "AM": a program of the machine

// Host variable that carries the DOS environment to child processes.
inline constexpr const char* kDosEnvVar = "VORN_DOSENV";
inline constexpr const char* kMachineVar = "VORN_MACHINE";
std::string encode_environment(const std::vector<std::pair<std::string, std::string>>& env);
bool decode_environment(std::string_view text, std::vector<std::pair<std::string, std::string>>& env);

// ---- CP932 bytes (the machine's own code uses them unqualified)
using sjis::has_5c_trail;
using sjis::is_lead;
using sjis::is_trail;
using sjis::last_separator;
using sjis::split_dos_path;
using sjis::upper_dos;
bool ascii_iequal(std::string_view a, std::string_view b);
// A name as DOS takes it: the part before the dot cut to 8 bytes and the
// extension to 3, without splitting a double-byte character. A name with a
// second dot is left as it is (no 8.3 name; the caller refuses it).
std::string truncate_83(std::string_view name);

// A message for stderr with its control bytes shown as ^X, so that quoted
// text (a settings line, a path) cannot act on the terminal.
std::string printable(std::string_view text);

// ---- host names (UTF-8) <-> DOS names (CP932); false when not convertible
using dos::cp932_to_utf8;
using dos::utf8_to_cp932;

// ---- state file
inline constexpr int kDriveCFallback = 3;  // C:, where a fresh or damaged state starts
struct MachineState {
  int drive = 3;
  std::string dirs[26];  // "" root, else "LSIC86\BIN"
};
MachineState read_state();
bool write_state(const MachineState& st);

// Looks NAME (a DOS name, upper case) up in host directory DIR: the host name
// of the one entry that folds to it. 0 found, 1 absent, 2 ambiguous or hidden.
int lookup_component(const std::string& dir, const std::string& name, std::string& host_name);

// The DOS name of a host directory entry, "" when the DOS side cannot see it.
std::string visible_dos_name(const std::string& host_name);

}  // namespace dos::detail
