// The emulated DOS machine: the one door through which every program of the
// project reaches the outside. A machine is a host directory (named by
// VORN_MACHINE) whose one-letter subfolders are the drives; a settings file
// holds the DOS environment and the machine's own settings, a state file the
// current drive and the current directory of every drive. Nothing here
// emulates a CPU: programs are host executables that see DOS names and paths
// through these services.
//
// Conventions: drive numbers count from 1 (1 = A:, 3 = C:); DOS paths are
// CP932 byte strings using "\" as separator; functions that mirror a DOS
// service return a DOS error code (0 = success) where DOS would.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// DOS error codes used by these services.
enum : int {
  kOk = 0,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrInvalidDrive = 15,
  kErrNoMoreFiles = 18,
};

// DOS limits: a full path "C:\...\NAME.EXT" of at most 67 bytes after the drive
// (DOS keeps 64 bytes of directory), names in 8.3 form.
constexpr std::size_t kMaxPath = 80;  // longest path text accepted at all
constexpr std::size_t kMaxDir = 64;   // longest directory part ("\A\B") DOS keeps

struct MachineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- the machine

// Opens the machine named by VORN_MACHINE. When it is unset or does not name a
// machine directory, prints a clear message on stderr and exits with status 1.
// A malformed settings entry is reported as "FILE line N: ..." the same way.
void open_machine_from_env();

// True when VORN_MACHINE is set (and not empty), as for every program started
// on a machine; nothing is opened or read.
bool machine_named_by_env();

// Opens DIR as the machine (also sets VORN_MACHINE for child processes).
// Throws MachineError with a clear message when DIR is not a machine or its
// settings file is malformed.
void open_machine(const std::string& dir);

// True once a machine is open.
bool machine_open();

// Host directory of the open machine.
const std::string& machine_dir();

// Name of the settings file and state file inside a machine directory.
inline constexpr const char* kSettingsFile = "machine.cfg";
inline constexpr const char* kStateFile = "state.cfg";

// A directory is a machine when it holds the settings file.
bool is_machine_dir(const std::string& dir);

// ------------------------------------------------------------ the settings
//
// machine.cfg, one entry per line, blank lines and lines starting with "#"
// ignored:
//   set NAME=VALUE        an entry of the DOS environment (NAME upper-cased)
//   memory=BYTES          largest free memory block the viewer may take
//   printer=file:PATH     printer output appended to a host file (relative
//                         paths are relative to the machine directory)
//   printer=command:ARGV  printer output fed to a host command's stdin
//                         (argument vector split on blanks, no shell)
//   hostpath=on|off       unknown commands fall back to the host PATH
//   tools=package|standins  where the compiler package's own LCC, LLD,
//                         MAKE, RPP, SAPP, SE3 or VZ (a DOS program) is in the PATH:
//                         run it (package, the default) or the stand-in
//                         kept in the machine's standins folder
//   clock=YYYY-MM-DD HH:MM:SS   a fixed clock (for tests); absent: real time
//   machine=ibm|pc9801    the text screen and BIOS DOS programs find: an
//                         IBM-compatible one (the default) or a PC-9801's

struct Settings {
  std::vector<std::pair<std::string, std::string>> environment;  // in file order
  unsigned long long memory_block = 0;  // 0 before reading; see kDefaultMemory
  std::string printer_file;             // host path; empty when a command is used
  std::vector<std::string> printer_command;
  bool host_path_fallback = false;
  bool standin_tools = false;           // tools=standins
  bool fixed_clock = false;
  bool pc9801 = false;                  // machine=pc9801
  std::string terminal;                 // terminal=: "shift_jis", "utf-8" or "" (the locale says)
  int clock[6] = {0, 0, 0, 0, 0, 0};    // year month day hour minute second
};

// Default for memory= when absent: enough for a file of some hundreds of MB.
constexpr unsigned long long kDefaultMemory = 4ull << 30;

const Settings& settings();

// ------------------------------------------------------------- environment

// The DOS environment of this process: the settings' entries, overlaid by
// what a parent command processor passed down (SET), overlaid by set_env.
std::string get_env(const std::string& name);  // "" when not set
bool has_env(const std::string& name);
void set_env(const std::string& name, const std::string& value);  // empty value removes
std::vector<std::pair<std::string, std::string>> environment();

// Host environment for a child process of this machine: the host environment,
// VORN_MACHINE, and this process's DOS environment encoded so that the
// child's get_env sees it. Returned as "NAME=VALUE" strings.
std::vector<std::string> child_host_environment();

// ------------------------------------------------------------------ drives

// Number of drive letters (like LASTDRIVE=Z): 26.
int drive_count();

// Removable-media query for drive d (1 = A:): 0 removable (A:, B:), 1 fixed,
// 15 for a letter with no folder in the machine.
int drive_removable(int d);

bool drive_valid(int d);

// Host folder of drive d's root ("" for an invalid drive).
std::string drive_root(int d);

// ------------------------------------------------------------ machine state
//
// Read from the state file by every query, so that a change made by another
// process (a command processor run by VORN) is seen; every change rewrites it
// atomically. A damaged state file falls back to the root of C: and says so
// once on stderr.

int current_drive();                    // 1 = A:
int set_current_drive(int d);           // 0, or 15 for an invalid drive

// Current directory of drive d (0 = the current drive), in the form DOS keeps
// it: "" for the root, else "LSIC86\BIN" (no leading or trailing "\").
std::string current_directory(int d = 0);

// Full path of the current directory of the current drive, "C:\" for a root
// and "C:\LSIC86" otherwise.
std::string current_path();

// CD semantics for a DOS path (may carry a drive, which changes that drive's
// current directory but not the current drive). 0 or kErrPathNotFound /
// kErrInvalidDrive.
int change_directory(const std::string& dos_path);

// ------------------------------------------------------------------- paths

struct ResolvedPath {
  int drive = 0;            // 1 = A:
  std::string dos;          // canonical full DOS path, upper case: "C:\LSIC86\BIN\LCC.EXE"
  std::string host;         // host path of the entry (existing case, or upper case for a new name)
  bool exists = false;      // the final component exists on the host
  bool is_dir = false;
};

// Resolves a DOS path: absolute ("C:\X"), drive-relative ("C:X"), relative to
// the current directory, with "." and ".." and case-insensitive lookup of
// every component; the final component need not exist (for creation, its host
// name is upper case). Double-byte aware: a trail byte is never taken for "\".
// Returns 0, or kErrInvalidDrive, kErrPathNotFound (a directory on the way is
// missing, a component is not a valid 8.3 name, or the path is too long).
int resolve(const std::string& dos_path, ResolvedPath& out);

// The canonical full DOS path of DOS_PATH made from its text alone, as
// DOS's true name (INT 21h AH=60h) makes it: the folders on the way need not
// exist. 0, or kErrInvalidDrive / kErrPathNotFound (a name that is no 8.3
// name, ".." above the root, a path past DOS's limits).
int true_name(const std::string& dos_path, std::string& out);

// Host path of a DOS path, or "" when it cannot be resolved.
std::string host_path(const std::string& dos_path);

// The DOS path of a host path inside one of the machine's drives ("" when the
// host path lies outside every drive).
std::string dos_path_of_host(const std::string& host);

// True when NAME (CP932, already upper case or not) is a valid 8.3 name.
bool valid_83_name(const std::string& name);

// ------------------------------------------------------------- file search

enum : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct FindData {
  std::string name;        // upper-case 8.3 name in CP932
  std::uint8_t attr = 0;
  unsigned long long size = 0;
  long long mtime = 0;     // host seconds since the epoch
};

struct FindState {
  std::vector<FindData> matches;
  std::size_t next = 0;
};

// Find-first with DOS semantics: PATTERN is a DOS path whose last component
// may hold "*" and "?"; ATTR_MASK selects hidden, system and directory
// entries in addition to normal (and read-only and archive) files. "." and
// ".." come first in every subdirectory and never in a root. Only names that
// are valid 8.3 names once upper-cased are visible. Returns 0 and fills OUT,
// or kErrNoMoreFiles / kErrPathNotFound.
int find_first(const std::string& pattern, std::uint8_t attr_mask, FindState& st, FindData& out);
int find_next(FindState& st, FindData& out);

// One read of a DOS directory, for several finds over it (a list made of
// several patterns reads the directory once, not once a pattern). FOLDER is
// the DOS path of the directory, with or without a trailing separator, or a
// drive alone ("C:"). Returns 0, kErrInvalidDrive or kErrPathNotFound.
struct DirEntry {
  std::string host;      // name on the host
  std::string dos;       // the visible 8.3 name
  unsigned char type;    // the directory's own word on the kind (DT_*), DT_UNKNOWN when it has none
};
struct DirListing {
  std::string host_dir;
  bool root = false;
  std::vector<DirEntry> entries;  // sorted by host name; names folding together left out
  // What find_first_listed read it for: the folder as given, and the result.
  std::string folder;
  int rc = kErrPathNotFound;
  bool read = false;
};
int read_directory(const std::string& folder, DirListing& listing);

// Find-first over a listing read before: the same matches, in the same order,
// as find_first on the listing's folder and PATTERN (a last component).
// kFindKindOnly: size and mtime are not wanted, so an entry whose kind the
// directory gave is not stat()ed. kFindDirsExamined: the caller looks only at
// directories; a file the directory named as one is still a match, in its
// place, but nothing is asked of the system about it (its attributes are
// kAttrArchive, plus kAttrHidden by its name; size and time 0).
enum FindFlags : unsigned { kFindFull = 0, kFindKindOnly = 1, kFindDirsExamined = 2 };
int find_first_in(const DirListing& listing, const std::string& pattern, std::uint8_t attr_mask, FindState& st,
                  FindData& out, unsigned flags = kFindFull);
// find_first on a full PATTERN through LISTING, which is read for the
// pattern's folder unless it already holds that folder: several patterns of
// one folder in a row read it once.
int find_first_listed(const std::string& pattern, std::uint8_t attr_mask, DirListing& listing, FindState& st,
                      FindData& out, unsigned flags = kFindFull);

// -------------------------------------------------------------------- files

// A DOS file. Text mode (the default) drops CR and stops at Ctrl-Z when
// reading, and turns LF into CR LF when writing; "b" in the mode is binary.
class File {
 public:
  // MODE as fopen: "r", "w", "a", "r+", with an optional "b". New files get
  // upper-case names. Returns an empty pointer when the file cannot be opened
  // (errno set).
  static std::unique_ptr<File> open(const std::string& dos_path, const char* mode);
  // The machine's printer stream (PRN): binary, appended to the printer file
  // or fed to the printer command. Empty pointer when it cannot be opened.
  static std::unique_ptr<File> open_printer();

  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // fgets semantics: reads at most size - 1 bytes, up to and including a LF.
  // Returns buf, or nullptr at end of file with nothing read.
  char* gets(char* buf, int size);
  int getc();                          // EOF at end
  bool eof() const;
  std::size_t read(void* buf, std::size_t n);
  std::size_t write(const void* buf, std::size_t n);
  int puts(const char* s);             // no line end added; EOF on error
  int printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  bool seek(long long offset);         // absolute byte offset in the host file
  // Flushes and closes; false when a write failed.
  bool close();
  bool error() const;

 private:
  File() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

int delete_file(const std::string& dos_path);                 // 0, 2, 3, 5
int rename_file(const std::string& from, const std::string& to);
int make_directory(const std::string& dos_path);
int remove_directory(const std::string& dos_path);
bool file_exists(const std::string& dos_path);                // a file, not a directory
bool directory_exists(const std::string& dos_path);

// While a SignalHold lives, the end signals (hang-up, terminate, interrupt,
// quit) wait: a file written and renamed into place under a hold is never
// left half done by a hang-up. A signal that came meanwhile is delivered when
// the last hold ends. Holds nest.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// -------------------------------------------------------------- clock, memory

struct DateTime {
  int year, month, day, hour, minute, second;
};

// The machine's clock: the fixed clock of the settings when there is one,
// otherwise local time; a test may replace it.
DateTime now();
void set_clock(std::function<DateTime()> clock);  // empty function: back to normal

// Largest free memory block (the memory= setting).
unsigned long long largest_free_block();

// ------------------------------------------------------- outside programs

// Runs LINE through the command processor named by COMSPEC ("COMMAND" when it
// is not set), as "COMSPEC /C LINE", with the terminal handed back around it.
// Returns the command processor's exit status (callers usually ignore it).
// LINE equal to the COMSPEC value starts it interactively (no /C).
int run_command(const std::string& line);

// Tests replace the command runner; an empty function restores the real one.
void set_command_runner(std::function<int(const std::string&)> runner);

// Starts a host executable with an argument vector (never through a shell),
// in host directory CWD, with the child environment above, the terminal
// handed back around it. Returns its exit status (or 127 when it could not be
// started, 128 + signal when killed).
int spawn(const std::string& host_exe, const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace dos
