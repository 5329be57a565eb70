// The state of one run of VORN, grouped by owner. Every operation receives
// the Session, so that a test can run a whole scenario in-process against a
// temporary machine. Texts are fixed NUL-terminated buffers of the capacities
// VORN.CFG and the screens are built for; no text ever goes past its capacity.
#pragma once

#include <cstdint>

#include "screenkit/screenkit.h"

namespace vorn {

// Capacities (characters, without the NUL).
constexpr int kFieldCap = 40;   // Config texts, FileEntry texts
// What VORN.CFG gives back of eop1, eop2, cpop and ldop: their dialogs take
// no more, since VORN restarts after every job and a longer text would be
// cut silently on the way.
constexpr int kShortOptionCap = 20;
constexpr int kKisyuCap = 9;
constexpr int kToolCap = 39;
constexpr int kRestValueCap = 80;  // the most VORN.CFG gives back of a rest-of-line value
constexpr int kDriveCap = 2;
constexpr int kHomeDirFill = 28;  // home_dir holds at most 28 characters
constexpr int kSlotCount = 256;   // FileTable slots; entries 1..255
constexpr int kMaxEntries = 255;
constexpr int kSlotLen = 41;
constexpr int kDriveTableCap = 20;
constexpr int kSearchWordLen = 82;

// VORN.CFG: the settings record.
struct Config {
  char kisyu[kKisyuCap + 1] = "";
  char surc[kFieldCap + 1] = "";
  char src_drive[kDriveCap + 1] = "";
  char src_dir[kFieldCap + 1] = "";
  char exec[kFieldCap + 1] = "";
  char exe_drive[kDriveCap + 1] = "";
  char exe_dir[kFieldCap + 1] = "";
  char edit[kFieldCap + 1] = "";
  char eop1[kFieldCap + 1] = "";
  char eop2[kFieldCap + 1] = "";
  char optn[kFieldCap + 1] = "";
  std::int16_t cursor_index = 0;
  std::int16_t print_numbering = 0;
  std::int16_t print_width = 0;
  char tool[kToolCap + 1] = "";
  // VORN.CFG held a longer tool line than the field takes: it is kept whole
  // here (and written back so), and T refuses to run the cut one, which
  // would have lost its marker or its end.
  char tool_whole[kRestValueCap + 1] = "";
  bool tool_cut = false;
  std::int16_t back = 1;
  std::int16_t jump = 0;
  char cpop[kFieldCap + 1] = "";
  char ldop[kFieldCap + 1] = "";
  // Start directory.
  char home_drive[kDriveCap + 1] = "";
  char home_dir[kFieldCap + 1] = "";
  char config_path[kFieldCap + 1] = "";
  std::int16_t first_run = 0;
  // machine_type and config_changed live in Session::con.
};

// The list the selection screen shows.
struct FileTable {
  char entries[kSlotCount][kSlotLen] = {};
  std::int16_t entry_count = 0;
  std::int16_t first_file_index = 1;
  std::int16_t first_source_index = 1;
  std::int16_t dir_sort_start = 1;
  std::int16_t link_marks[kSlotCount] = {};
  std::int16_t function_lines[kSlotCount] = {};  // function mode
};

// Selection screen state.
struct ListState {
  std::int16_t page_offset = 0;
  std::int16_t page_row = 1;
  std::int16_t cursor_row = 1;
  std::int16_t page_drawn = 0;
};

// The main loop's globals.
struct MainLoop {
  std::int16_t command_code = 0;
  std::int16_t resume_index = 0;
  std::int16_t list_mode = 0;  // 0 main, 1 make, 2 function
  std::int16_t saved_main_index = 0;
  std::int16_t saved_main_count = 0;
  char base_name[kFieldCap + 1] = "";
  char function_source_name[kFieldCap + 1] = "";
  char scratch_path[kFieldCap + 1] = "";
  std::int16_t scratch_used = 0;
  std::int16_t drive_table[kDriveTableCap] = {};
  std::int16_t drive_count = 0;
};

// Reference search state kept between searches.
struct SearchState {
  char search_word[kSearchWordLen] = "";
};

enum : std::int16_t { kMainMode = 0, kMakeMode = 1, kFunctionMode = 2 };

// CommandCode values.
enum : std::int16_t {
  kCmdNone = 0,
  kCmdQuit = 1,
  kCmdNew = 2,
  kCmdEdit = 3,
  kCmdDebug = 5,
  kCmdRun = 6,
  kCmdSearch = 7,
  kCmdRunArgs = 8,
  kCmdConfig = 9,
  kCmdBuild = 10,
  kCmdMakeMode = 11,
  kCmdMake = 12,
  kCmdDelete = 13,
  kCmdShell = 14,
  kCmdLink = 15,
  kCmdPrint = 16,
  kCmdFunctions = 17,
  kCmdKeyHelp = 18,
  kCmdRemake = 19,
  kCmdTool = 20,
  kCmdCompilerFile = 21,
  kCmdPrototypes = 22,
};

struct Session {
  Console con;
  Config cfg;
  FileTable ft;
  ListState ls;
  MainLoop ml;
  SearchState search;

  // The name in the selected FileEntry (cfg.cursor_index, clamped to the table).
  const char* selected_name() const;
};

// Ending VORN unwinds to main with the exit status (exit_path and the two
// ends that skip it throw this).
struct VornExit {
  int status;
};
[[noreturn]] void end_vorn(int status);

}  // namespace vorn
