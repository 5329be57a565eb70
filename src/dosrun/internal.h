// The DOS side of a running program, shared by the files of the runner:
// conventional memory and its memory control blocks, the open-file table,
// the process chain, and the services (INT 21h, the BIOS) that work on it.
// The CPU glue (cpu.cpp) is the only file that knows the CPU library.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dosrun/dosrun.h"
#include "machine/dos_files.h"
#include "machine/machine.h"

namespace dosrun::detail {

// ------------------------------------------------------------------ layout
constexpr std::uint32_t kMemBytes = 0x100000;  // 1 MB: what an 8086 addresses
// The 64 KB a segment reaches above 1 MB wrap around to 0 (the A20 line off,
// as DOS without an extended-memory driver has it; packed programs rely on it).
constexpr std::uint32_t kWrapBytes = 0x10000;
constexpr std::uint32_t kVideoStart = 0xA0000;  // A000..BFFF: only the text memory is mapped (video.h);
constexpr std::uint32_t kVideoEnd = 0xC0000;    // a program that touches graphics memory is stopped
constexpr std::uint16_t kTopSeg = 0xA000;       // conventional memory ends at 640 KB
constexpr std::uint16_t kDosDataSeg = 0x0060;   // the DOS's own tables (DBCS, country, ...)
constexpr std::uint16_t kFirstMcb = 0x0080;     // the first memory control block
constexpr std::uint16_t kBiosSeg = 0xF000;      // interrupt stubs: vector N -> F000:N (an IRET)
constexpr std::uint16_t kStubCount = 0x100;
constexpr int kJftSize = 20;                     // handles in a PSP's own table
constexpr std::uint8_t kNoFile = 0xFF;

// Flags bits the services set.
constexpr std::uint32_t kCarry = 0x0001;
constexpr std::uint32_t kZero = 0x0040;
constexpr std::uint32_t kTrap = 0x0100;
constexpr std::uint32_t kInterrupt = 0x0200;

// DOS error codes beyond those of the machine library.
using dos::kErrBadAccess;
using dos::kErrFileExists;
using dos::kErrTooManyFiles;
enum : std::uint16_t {
  kErrFunction = 1,
  kErrBadHandle = 6,
  kErrArenaTrashed = 7,
  kErrNoMemory = 8,
  kErrBadBlock = 9,
  kErrBadEnvironment = 10,
  kErrBadFormat = 11,
  kErrBadData = 13,
  kErrCurrentDir = 16,
  kErrNotSameDevice = 17,
};

struct Regs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
  std::uint16_t ds = 0, es = 0, ss = 0, cs = 0, ip = 0;
  std::uint32_t flags = 0x0202;

  std::uint8_t ah() const { return ax >> 8; }
  std::uint8_t al() const { return ax & 0xFF; }
  std::uint8_t bh() const { return bx >> 8; }
  std::uint8_t bl() const { return bx & 0xFF; }
  std::uint8_t ch() const { return cx >> 8; }
  std::uint8_t cl() const { return cx & 0xFF; }
  std::uint8_t dh() const { return dx >> 8; }
  std::uint8_t dl() const { return dx & 0xFF; }
  void set_ah(unsigned v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | ((v & 0xFF) << 8)); }
  void set_al(unsigned v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | (v & 0xFF)); }
  void set_bh(unsigned v) { bx = static_cast<std::uint16_t>((bx & 0x00FF) | ((v & 0xFF) << 8)); }
  void set_bl(unsigned v) { bx = static_cast<std::uint16_t>((bx & 0xFF00) | (v & 0xFF)); }
  void set_ch(unsigned v) { cx = static_cast<std::uint16_t>((cx & 0x00FF) | ((v & 0xFF) << 8)); }
  void set_cl(unsigned v) { cx = static_cast<std::uint16_t>((cx & 0xFF00) | (v & 0xFF)); }
  void set_dh(unsigned v) { dx = static_cast<std::uint16_t>((dx & 0x00FF) | ((v & 0xFF) << 8)); }
  void set_dl(unsigned v) { dx = static_cast<std::uint16_t>((dx & 0xFF00) | (v & 0xFF)); }
  void set_flag(std::uint32_t f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
  // The DOS way of answering: CF clear and AX as given, or CF set and AX the error.
  void ok() { set_flag(kCarry, false); }
  void fail(std::uint16_t error) {
    set_flag(kCarry, true);
    ax = error;
  }
};

// ------------------------------------------------------------------ memory
struct Memory {
  std::uint8_t* base = nullptr;

  static std::uint32_t lin(std::uint16_t seg, std::uint16_t off) { return (std::uint32_t(seg) << 4) + off; }
  std::uint8_t b(std::uint32_t a) const { return base[a & (kMemBytes - 1)]; }
  std::uint16_t w(std::uint32_t a) const { return static_cast<std::uint16_t>(b(a) | (b(a + 1) << 8)); }
  void setb(std::uint32_t a, unsigned v) { base[a & (kMemBytes - 1)] = static_cast<std::uint8_t>(v); }
  void setw(std::uint32_t a, unsigned v) {
    setb(a, v & 0xFF);
    setb(a + 1, (v >> 8) & 0xFF);
  }
  // Bytes of an ASCIIZ string at A (at most MAX bytes; longer is cut).
  std::string asciiz(std::uint32_t a, std::size_t max = 128) const;
  void put(std::uint32_t a, const void* p, std::size_t n);
  void put_asciiz(std::uint32_t a, std::string_view s);
  void get(std::uint32_t a, void* p, std::size_t n) const;
};

// Memory control blocks: 'M' or 'Z', owner PSP (0 free), size in paragraphs.
constexpr std::uint16_t kOwnerDos = 0x0008;
void mcb_init(Memory& m, std::uint16_t first, std::uint16_t end_seg);
// Allocation (first fit); 0 or an error, with LARGEST the biggest free block.
int mcb_alloc(Memory& m, std::uint16_t paras, std::uint16_t owner, std::uint16_t& seg, std::uint16_t& largest);
int mcb_free(Memory& m, std::uint16_t seg);
int mcb_resize(Memory& m, std::uint16_t seg, std::uint16_t paras, std::uint16_t& largest);
void mcb_free_owner(Memory& m, std::uint16_t owner);
void mcb_set_name(Memory& m, std::uint16_t seg, std::string_view name);
// The chain, block by block, for a check (empty when it is damaged).
struct Block {
  std::uint16_t seg, paras, owner;
};
std::vector<Block> mcb_walk(const Memory& m);

// ---------------------------------------------------------------- open files
struct OpenFile {
  enum class Kind { kConsole, kNul, kPrinter, kClock, kFile };
  Kind kind = Kind::kFile;
  int fd = -1;                 // host descriptor (a file, or a redirection)
  int refs = 0;                // handles (in every PSP) that refer to it
  std::uint8_t drive = 0;      // 0 = A:
  std::uint8_t mode = 0;       // open mode (AL of 3Dh)
  bool written = false;
  bool raw = false;            // the console in raw mode (IOCTL 4401h, bit 5): no line editing
  // A file pointer moved before the start of the file (DOS allows it; a
  // read there gives nothing, a write writes nothing).
  bool before_start = false;
  std::int64_t position = 0;   // where, while before_start
  // The size the file's directory entry shows: as of its open or its last
  // commit, until it is closed.
  unsigned long long listed_size = 0;
  std::string dos_name;
  std::unique_ptr<dos::File> printer;
  // Device information word (IOCTL 4400h).
  std::uint16_t device_info() const;
};

struct FindRecord {
  dos::FindState state;
  std::string folder;  // canonical DOS path of the folder searched
};

// A program that started a child by EXEC and waits for it.
struct Process {
  std::uint16_t psp = 0;
  Regs regs;                   // the parent's registers at the EXEC call
  std::uint32_t dta = 0;       // the parent's DTA (seg:off)
  std::uint16_t parent_psp = 0;
  std::string name;            // the parent's program name
};

// -------------------------------------------------------------- the machine
class ProgramTerminal;
struct Video;

struct Machine {
  Memory mem;
  const Launch* launch = nullptr;
  std::vector<std::unique_ptr<OpenFile>> files;  // the system file table
  std::uint16_t psp = 0;                          // the running program's PSP
  std::uint32_t dta = 0;                          // seg << 16 | off
  std::vector<Process> waiting;                   // parents, innermost last
  std::uint8_t child_code = 0, child_type = 0;    // what 4Dh answers
  std::uint16_t last_error = 0;
  bool break_check = false;
  bool verify = false;
  std::uint8_t alloc_strategy = 0;

  // Keys read from the console but not yet taken by the program.
  std::deque<int> keys;
  int end_of_input_reads = 0;
  std::string console_line;    // the rest of a line read from the console by handle
  std::shared_ptr<Video> video;  // the text memory and the screen (video.h)
  int pending_scan = -1;       // the scan code of an extended key half taken by INT 16h/AH=07

  std::map<std::uint32_t, FindRecord> finds;
  std::uint32_t next_find = 1;

  // Called when the machine wrote code the CPU may have translated before
  // (a program loaded by EXEC, a file read into memory).
  std::function<void(std::uint32_t begin, std::uint32_t end)> code_changed;

  ProgramTerminal* terminal = nullptr;  // given back to host programs by EXEC

  bool finished = false;
  int exit_code = 0;
  // A child ran into a limit: it ends with 255 and its parent goes on (the
  // CPU glue ends it, where it has the registers).
  bool child_stopped = false;
  bool ending() const { return finished || child_stopped; }
  // A Ctrl-C entered the program's INT 23h during the call being served.
  bool in_break = false;
  // The call that began in the program at PSP has no answer to give: the
  // program ended, a child began, or INT 23h was entered.
  bool call_over(std::uint16_t at_psp) const { return ending() || psp != at_psp || in_break; }
  std::string program_name;    // "X.EXE", for the lines the machine says
  // Tick count at the start of the run (INT 1Ah and 0040:006C count on from it).
  std::uint32_t start_ticks = 0;
  std::uint32_t last_timer_tick = 0;  // the tick the program's timer handler last had
  double start_seconds = 0;

  // Says the machine's one line and ends the running program with exit code
  // 255: the whole run, or a child (see child_stopped).
  void stop(const std::string& line);
  // Ends the running program (a child returns to its parent).
  void terminate(std::uint8_t code, std::uint8_t type, Regs& r);

  std::uint32_t ticks() const;
};

// Machine set-up: the vectors, the BIOS data area, the DOS's tables, the MCB
// chain and the standard handles.
void init_machine(Machine& m);

// Loading. PATH_HOST is read; the new process gets an environment (ENV_SEG 0:
// a copy of the parent's, else that block), the command tail (length byte and
// text as DOS keeps it), FCBs, and START the registers it begins with.
struct LoadRequest {
  std::string dos_path;
  std::string host_path;
  std::string tail;                 // without length byte and CR; cut to 126 bytes
  std::uint16_t env_seg = 0;        // 0: build from the parent (or the machine)
  std::uint16_t parent_psp = 0;
  bool fcbs_from_tail = true;       // parse FCB 1 and 2 from the tail
  std::uint8_t fcb1[16] = {}, fcb2[16] = {};
};
int load_program(Machine& m, const LoadRequest& req, Regs& start, std::uint16_t& psp);

// EXEC 03h: the image of HOST_PATH (an MZ image with its relocations moved
// by RELOC, or the whole file) at LOAD_SEG:0; no PSP, nothing runs.
int load_overlay(Machine& m, const std::string& host_path, std::uint16_t load_seg, std::uint16_t reloc);

// FCB name parsing (the rules of INT 21h AH=29h): fills the 12 bytes of
// drive + name + extension at FCB, returns AL and moves POS past the name.
std::uint8_t parse_fcb_name(std::string_view text, std::size_t& pos, std::uint8_t flags, std::uint8_t* fcb);

// PSP helpers.
std::uint32_t jft_address(const Memory& m, std::uint16_t psp);
int jft_size(const Memory& m, std::uint16_t psp);
OpenFile* file_of_handle(Machine& m, unsigned handle);
// A new handle in the running PSP for an entry of the file table; -1 when full.
int new_handle(Machine& m, OpenFile* f);
void close_handle(Machine& m, unsigned handle);
OpenFile* add_file(Machine& m, std::unique_ptr<OpenFile> f);
// Every handle of PSP closed (at its end).
void close_all_handles(Machine& m, std::uint16_t psp);

// Console. Output goes through the machine's console; input keys come
// through its key translation (or the redirected standard input).
void console_out(Machine& m, std::string_view bytes);
// One key byte (blocking); -2 at end of input. ECHO echoes it, BREAK_CHECK
// ends the program on Ctrl-C.
int console_key(Machine& m, bool wait);
bool console_key_ready(Machine& m);
// True when Ctrl-C came: at a terminal, as the interrupt signal (the
// terminal's own keys stay where they are, for the command processor after
// the program); from other input, among the keys that are waiting (they are
// taken into the machine's queue).
bool poll_ctrl_c(Machine& m);

// The interrupt signal's flag (taken: cleared), set while a program runs.
bool take_interrupt();

// Enters the handler at VSEG:VOFF as the CPU enters an interrupt: flags,
// CS and IP pushed, interrupts and trap off.
void enter_handler(Machine& m, Regs& r, std::uint16_t vseg, std::uint16_t voff);
// A Ctrl-C to act on: "^C", then INT 23h (the program's handler, or the
// end of the program). IN_CALL: R holds the registers of a DOS call that
// waited for a key (the handler's IRET makes the call again).
void ctrl_c_break(Machine& m, Regs& r, bool in_call);

// While a DOS program runs at a terminal: raw as the machine's console has
// it, but Ctrl-C is the interrupt signal (and no other key is), so that
// keys the program does not read stay typed ahead. apply() again after the
// terminal was handed to a host program.
class ProgramTerminal {
 public:
  ProgramTerminal();
  ~ProgramTerminal();
  void apply();
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Standard input/output through the running program's handles 0 and 1.
int read_stdin_byte(Machine& m, bool echo, bool check_break, Regs& r);
void write_stdout(Machine& m, std::string_view bytes);
// A read of handle 0 (or another handle on CON) from the console: a whole
// echoed line and its CR LF, handed out over as many reads as it takes.
std::size_t read_console_handle(Machine& m, char* buf, std::size_t n, Regs& r);
// The buffered line input of AH=0Ah: at most MAX bytes, without the CR.
std::string buffered_input(Machine& m, std::size_t max, Regs& r);

// The services. Each takes the registers at the INT and gives back the answer.
void int21(Machine& m, Regs& r);
void int20(Machine& m, Regs& r);
void bios_int(Machine& m, std::uint8_t n, Regs& r);

// A host program started by EXEC: its exit code, or -1 when it cannot start.
int exec_host(Machine& m, const std::string& host, const std::string& dos_path, const std::string& tail);

// Hex for the machine's lines: "5Fh", "21h".
std::string hex2(unsigned v);
std::string hex4(unsigned v);

}  // namespace dosrun::detail
