// The CPU: Unicorn's 16-bit x86 core runs the program; every INT whose
// vector is still the machine's own comes here and is served by the DOS and
// BIOS services of this library, an INT the program took over goes to its
// handler as on a real PC. The program runs in slices of a few dozen
// milliseconds; between slices the BIOS tick count moves on, the console's
// output is flushed and Ctrl-C is looked for, so that no program can hold
// the machine forever.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unicorn/unicorn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dosrun/cpu_library.h"
#include "dosrun/internal.h"
#include "dosrun/video.h"
#include "terminal/console_io.h"

#if defined(__SANITIZE_ADDRESS__)
// Unicorn 2.0.1 keeps a bitmap it allocates when it drops translated code;
// that is the library's, not ours: the leak check of a sanitizer build
// passes over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
#endif

namespace dosrun {

bool available() { return true; }
const char* how_to_enable() { return ""; }

namespace detail {

namespace {

// Opened by run_program before anything else here is called.
const CpuLibrary* lib = nullptr;

constexpr long kSliceMillis = 50;
// Where the CPU starts after a reset (FFFF:0000): a program that jumps there
// asks for a restart, which ends it. Up to there the CPU runs until a
// service or the slice's end stops it.
constexpr std::uint64_t kNowhere = 0xFFFF0;

const int kRegIds[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
                       UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP, UC_X86_REG_DS, UC_X86_REG_ES,
                       UC_X86_REG_SS, UC_X86_REG_CS, UC_X86_REG_IP, UC_X86_REG_EFLAGS};
constexpr int kRegCount = sizeof kRegIds / sizeof kRegIds[0];

std::uint16_t* reg_field(Regs& r, int i) {
  std::uint16_t* f[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp,
                        &r.sp, &r.ds, &r.es, &r.ss, &r.cs, &r.ip};
  return i < 13 ? f[i] : nullptr;
}

void read_regs(uc_engine* uc, Regs& r) {
  for (int i = 0; i < kRegCount; ++i) {
    std::uint64_t v = 0;
    lib->uc_reg_read(uc, kRegIds[i], &v);
    if (std::uint16_t* f = reg_field(r, i)) *f = static_cast<std::uint16_t>(v);
    else r.flags = static_cast<std::uint32_t>(v);
  }
}

void write_regs(uc_engine* uc, const Regs& now, const Regs& before) {
  Regs a = now, b = before;
  for (int i = 0; i < kRegCount; ++i) {
    std::uint16_t* fa = reg_field(a, i);
    std::uint16_t* fb = reg_field(b, i);
    if (fa) {
      if (*fa == *fb) continue;
      std::uint64_t v = *fa;
      lib->uc_reg_write(uc, kRegIds[i], &v);
    } else if (a.flags != b.flags) {
      std::uint64_t v = a.flags;
      lib->uc_reg_write(uc, kRegIds[i], &v);
    }
  }
}

struct Cpu {
  uc_engine* uc = nullptr;
  Machine* m = nullptr;
  std::uint8_t* memory = nullptr;
  // Set by the slice clock, taken by the CPU at the next block it starts.
  std::atomic<bool> slice_over{false};
  // The CPU as it was before the program's first instruction, and whether
  // a fault has been taken since the CPU last started (see forget_fault).
  uc_context* before_any_fault = nullptr;
  bool fault_taken = false;
  // Rewritten code (see block_as_translated): what each block the CPU has run held
  // when it last ran, by the linear address of its first byte; null where
  // the library keeps track of rewritten code itself.
  struct SeenBlock {
    std::uint64_t head[2];  // its first 16 bytes (zeros past its end)
    std::uint64_t rest;     // a hash of the bytes after them
    std::uint32_t size;
  };
  SeenBlock* seen = nullptr;
  std::uint32_t rewritten_from = 0, rewritten_to = 0;  // the block to translate anew
  std::uint32_t rewrites = 0;  // blocks dropped one by one since all code last was
  ~Cpu() {
    std::free(seen);
    if (before_any_fault) lib->uc_context_free(before_any_fault);
    if (uc) lib->uc_close(uc);
    std::free(memory);
  }
};

// The faults that count towards a double fault: divide error, invalid TSS,
// segment not present, stack fault, general protection (and the double
// fault itself).
bool is_contributory_fault(std::uint32_t intno) { return intno == 0 || intno == 8 || (intno >= 10 && intno <= 13); }

// A fault the CPU raises (a divide error above all) reaches on_interrupt in
// place of the library's own delivery, and the library then never sees it
// delivered: it keeps it as the fault in flight, so the next divide error of
// the run becomes a double fault (INT 08h) and the one after that a triple
// fault, a reset the CPU then spins on. A program that handles its divide
// errors itself meets a second one soon enough. So after a fault the CPU's
// state is put back into the copy taken before the program started, which
// has no fault in flight, with every register a program can see carried
// over, the 32-bit ones and the FPU's too.
void forget_fault(Cpu& c) {
  if (!c.before_any_fault) return;
  static const int kWide[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                              UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP,
                              UC_X86_REG_ES,  UC_X86_REG_CS,  UC_X86_REG_SS,  UC_X86_REG_DS,
                              UC_X86_REG_FS,  UC_X86_REG_GS,  UC_X86_REG_EIP, UC_X86_REG_EFLAGS,
                              UC_X86_REG_FPCW, UC_X86_REG_FPSW, UC_X86_REG_FPTAG};
  constexpr int kWideCount = sizeof kWide / sizeof kWide[0];
  std::uint64_t wide[kWideCount] = {};
  unsigned char fp[8][16] = {};
  for (int i = 0; i < kWideCount; ++i) lib->uc_reg_read(c.uc, kWide[i], &wide[i]);
  for (int i = 0; i < 8; ++i) lib->uc_reg_read(c.uc, UC_X86_REG_FP0 + i, fp[i]);
  lib->uc_context_restore(c.uc, c.before_any_fault);
  for (int i = 0; i < 8; ++i) lib->uc_reg_write(c.uc, UC_X86_REG_FP0 + i, fp[i]);
  for (int i = 0; i < kWideCount; ++i) lib->uc_reg_write(c.uc, kWide[i], &wide[i]);
}

// A child that ran into a limit ends here with 255; its parent goes on.
void end_stopped_child(Machine& m, Regs& r) {
  if (!m.child_stopped) return;
  m.child_stopped = false;
  m.terminate(kStopped, 0, r);
}

// The machine's own service for interrupt N.
void serve(Machine& m, std::uint8_t n, Regs& r) {
  switch (n) {
    case 0x00:
      m.stop("divide error at " + hex4(r.cs) + ":" + hex4(r.ip));
      return;
    case 0x01: case 0x03: case 0x04:  // debug, breakpoint, overflow: nothing listens
    case 0x05: case 0x08: case 0x1B: case 0x1C: case 0x22: case 0x28: case 0x2A:
    case 0x2F:  // the multiplex: nothing is installed, AL stays 0
    // The user vectors and the expanded-memory driver's: no driver is there,
    // and a call that comes anyway gets its own AH back, which no driver
    // answers with (the EMS status call reads that as a failure).
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: case 0x66: case 0x67:
      return;
    case 0x20:
      int20(m, r);
      return;
    case 0x21:
      int21(m, r);
      return;
    case 0x23:  // Ctrl-C's default: the program ends
      m.terminate(0, 1, r);
      return;
    case 0x24:  // a critical error is failed
      r.set_al(3);
      return;
    case 0x27:  // ends, staying resident: here it simply ends
      m.terminate(0, 3, r);
      return;
    case 0x29: {
      char c = static_cast<char>(r.al());
      console_out(m, std::string_view(&c, 1));
      return;
    }
    case 0x33:  // no mouse
      if (r.ax == 0) r.bx = 0;
      return;
    default:
      bios_int(m, n, r);
      return;
  }
}

void on_interrupt(uc_engine* uc, std::uint32_t intno, void* user) {
  Cpu& c = *static_cast<Cpu*>(user);
  Machine& m = *c.m;
  Regs r;
  read_regs(uc, r);
  Regs before = r;
  auto n = static_cast<std::uint8_t>(intno);
  if (is_contributory_fault(intno)) c.fault_taken = true;
  std::uint16_t voff = m.mem.w(n * 4u), vseg = m.mem.w(n * 4u + 2);
  if (vseg != kBiosSeg || voff != n) {
    // The program's own handler, entered the way the CPU enters it.
    enter_handler(m, r, vseg, voff);
  } else {
    serve(m, n, r);
    end_stopped_child(m, r);
  }
  write_regs(uc, r, before);
  if (m.finished || r.cs != before.cs || r.ip != before.ip) lib->uc_emu_stop(uc);
}

// A program that chained to a vector it saved reaches the stub itself: the
// service runs, and the stub's IRET returns the service's flags.
void serve_stub(uc_engine* uc, Cpu& c, std::uint8_t n) {
  Machine& m = *c.m;
  Regs r;
  read_regs(uc, r);
  Regs before = r;
  std::uint16_t at_ip = r.ip;
  serve(m, n, r);
  end_stopped_child(m, r);
  if (m.finished) {
    lib->uc_emu_stop(uc);
    return;
  }
  if (r.cs == kBiosSeg && r.ip == at_ip) {
    std::uint32_t saved = Memory::lin(r.ss, static_cast<std::uint16_t>(r.sp + 4));
    std::uint16_t f = m.mem.w(saved);
    const std::uint16_t result = kCarry | kZero;
    m.mem.setw(saved, (f & ~result) | (r.flags & result));
    write_regs(uc, r, before);
    return;
  }
  // The service moved on to other code (EXEC, the end of a program).
  write_regs(uc, r, before);
  lib->uc_emu_stop(uc);
}

// Rewritten code. Unicorn 2.1 loses track of a page's translated code once
// a store into the page hits no code (a variable beside a loop): later
// stores into it are not checked, and code they rewrite would run as it was
// translated. So each block's bytes are compared, as it starts, with what
// they were when it last ran (kept by its address): a block whose bytes
// changed is stopped at its first instruction, where the CPU's
// state is exact, and translated anew before it goes on. A check of every
// store instead would make stores several times slower; this costs a
// little on every block and nothing on stores. (What a block stores into
// its own later instructions still runs as it was on that one turn.)
constexpr std::uint32_t kTranslatedCodeBytes = 64u << 20;
// About 500 bytes of the buffer go with each block translated anew.
constexpr std::uint32_t kRewritesPerFlush = 32768;

std::uint64_t load8(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The first N bytes of W (all of it from 8 on).
std::uint64_t low_bytes(std::uint64_t w, std::uint32_t n) {
  return n >= 8 ? w : w & ((std::uint64_t{1} << (8 * n)) - 1);
}

// The bytes of a block as kept for it: most blocks are short, and their
// bytes are compared as they are; a longer one's bytes past the first 16 by
// a hash.
void block_bytes(const std::uint8_t* memory, std::uint64_t address, std::uint32_t size, Cpu::SeenBlock& out) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint32_t at = static_cast<std::uint32_t>(address % kMemBytes);
  out.size = size;
  out.rest = 0;
  if (at + size + 8 <= kMemBytes) {
    // Whole words, the last one cut to the block: this runs before every
    // block, so no byte is copied one at a time.
    const std::uint8_t* p = memory + at;
    out.head[0] = low_bytes(load8(p), size);
    out.head[1] = size > 8 ? low_bytes(load8(p + 8), size - 8) : 0;
    std::uint64_t h = 0;
    for (std::uint32_t i = 16; i < size; i += 8) {
      h = (h ^ low_bytes(load8(p + i), size - i)) * kMul;
      h ^= h >> 29;
    }
    out.rest = h;
    return;
  }
  // Near or across the end of the first megabyte.
  std::uint8_t head[16] = {};
  std::uint64_t h = 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    std::uint8_t b = memory[(at + i) % kMemBytes];
    if (i < 16) head[i] = b;
    else h = (h ^ b) * kMul;
  }
  std::memcpy(out.head, head, 16);
  out.rest = h;
}

bool block_as_translated(Cpu& c, std::uint64_t address, std::uint32_t size) {
  if (size == 0 || address >= kMemBytes + kWrapBytes) return true;
  Cpu::SeenBlock& seen = c.seen[address];
  Cpu::SeenBlock now;
  block_bytes(c.memory, address, size, now);
  if (seen.size == size && seen.head[0] == now.head[0] && seen.head[1] == now.head[1] && seen.rest == now.rest)
    return true;
  const bool first = seen.size == 0;
  seen = now;
  if (first) return true;
  // Run before with other bytes (or another block begins here now): the
  // translation may be of the old ones. The CPU stops here, so this is the
  // one block to drop; code_changed drops it at its alias above the first
  // megabyte too.
  c.rewritten_from = static_cast<std::uint32_t>(address % kMemBytes);
  c.rewritten_to = std::min(c.rewritten_from + size, kMemBytes);
  return false;
}

// Called before every translated block runs, with the CPU's state exact at
// the block's first instruction: the only place the CPU is stopped for the
// end of a slice. (A stop from another thread, or one that lands while an
// instruction's hook runs, makes the library run some instructions a second
// time after the resume: a long computation then goes wrong.) Each stub is a
// block of its own, a lone IRET that is only ever reached by a far jump, call
// or return, so the stubs need no hook on every instruction either.
void on_block(uc_engine* uc, std::uint64_t address, std::uint32_t size, void* user) {
  Cpu& c = *static_cast<Cpu*>(user);
  std::uint64_t stub = address - Memory::lin(kBiosSeg, 0);
  if (stub < kStubCount) {
    // A stop here would serve the call a second time when the CPU goes on
    // at the stub: the slice ends at the next block instead.
    serve_stub(uc, c, static_cast<std::uint8_t>(stub));
    return;
  }
  if (c.seen && !block_as_translated(c, address, size)) {
    lib->uc_emu_stop(uc);
    return;
  }
  if (c.slice_over.load(std::memory_order_relaxed) && c.slice_over.exchange(false)) lib->uc_emu_stop(uc);
}

bool on_unmapped(uc_engine* uc, uc_mem_type type, std::uint64_t address, int, std::int64_t, void* user) {
  Cpu& c = *static_cast<Cpu*>(user);
  Regs r;
  read_regs(uc, r);
  std::string where = " at " + hex4(r.cs) + ":" + hex4(r.ip);
  std::string at = hex4(static_cast<unsigned>(address >> 4)) + ":" + hex4(static_cast<unsigned>(address & 0xF));
  if (address >= kVideoStart && address < kVideoEnd) {
    c.m->stop(std::string(type == UC_MEM_FETCH_UNMAPPED ? "running code in" : "direct access to") +
              " graphics memory (" + at + ") is not available" + where);
  } else {
    c.m->stop("memory at " + at + " is not available" + where);
  }
  return false;
}

bool on_invalid(uc_engine* uc, void* user) {
  Cpu& c = *static_cast<Cpu*>(user);
  Regs r;
  read_regs(uc, r);
  std::uint32_t at = Memory::lin(r.cs, r.ip);
  std::string bytes;
  for (int i = 0; i < 3; ++i) bytes += (i ? " " : "") + hex2(c.m->mem.b(at + static_cast<std::uint32_t>(i)));
  c.m->stop("the instruction " + bytes + " at " + hex4(r.cs) + ":" + hex4(r.ip) + " is not available");
  return false;
}

// Port I/O: no device is there. A read of the video status port toggles its
// retrace bits, so that a program waiting for a retrace goes on.
std::uint32_t on_in(uc_engine*, std::uint32_t port, int, void*) {
  static std::uint8_t retrace = 0;
  if (port == 0x3DA || port == 0x3BA) return retrace ^= 0x09;
  return 0xFF;
}

void on_out(uc_engine*, std::uint32_t, int, std::uint32_t, void*) {}

// Ends each slice: a thread of our own that sleeps for the slice and then
// raises the CPU's flag, which the CPU itself takes at its next block.
// (Unicorn's own timeout wakes every 2 microseconds to look at the clock,
// which would take a host core away from the program, and it stops the CPU
// from its own thread, with the fault described at on_block.)
class SliceClock {
 public:
  SliceClock(std::atomic<bool>& over, long millis) : over_(over), millis_(millis) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&cond_, &attr);
    pthread_condattr_destroy(&attr);
    started_ = pthread_create(&thread_, nullptr, &SliceClock::main, this) == 0;
  }
  ~SliceClock() {
    pthread_mutex_lock(&mutex_);
    quit_ = true;
    pthread_cond_signal(&cond_);
    pthread_mutex_unlock(&mutex_);
    if (started_) pthread_join(thread_, nullptr);
    pthread_cond_destroy(&cond_);
  }
  bool works() const { return started_; }

 private:
  static void* main(void* self) {
    static_cast<SliceClock*>(self)->loop();
    return nullptr;
  }
  void loop() {
    pthread_mutex_lock(&mutex_);
    while (!quit_) {
      struct timespec until;
      clock_gettime(CLOCK_MONOTONIC, &until);
      until.tv_nsec += millis_ * 1000000L;
      while (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
      }
      int rc = 0;
      while (!quit_ && rc == 0) rc = pthread_cond_timedwait(&cond_, &mutex_, &until);
      if (!quit_) over_.store(true, std::memory_order_relaxed);
    }
    pthread_mutex_unlock(&mutex_);
  }
  std::atomic<bool>& over_;
  long millis_;
  pthread_t thread_{};
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond_;
  bool quit_ = false, started_ = false;
};

// The slice's length: VORN_DOS_SLICE_MS (1 to 1000) where it is set, so that
// a test can make a short program cross thousands of slices.
long slice_millis() {
  const char* v = std::getenv("VORN_DOS_SLICE_MS");
  if (!v || !*v) return kSliceMillis;
  char* end = nullptr;
  long ms = std::strtol(v, &end, 10);
  if (*end || ms < 1 || ms > 1000) return kSliceMillis;
  return ms;
}

// An interrupt signal (a terminal in cooked mode, kill -INT) counts as a
// Ctrl-C typed at the console.
volatile sig_atomic_t g_interrupt = 0;
void on_sigint(int) { g_interrupt = 1; }

}  // namespace

bool take_interrupt() {
  if (!g_interrupt) return false;
  g_interrupt = 0;
  return true;
}

namespace {

double monotonic_seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

void Machine::stop(const std::string& line) {
  if (finished || child_stopped) return;
  std::string text = program_name + ": " + line + "\r\n";
  // The line is the machine's, not the program's: it goes to the screen
  // even when standard output is redirected.
  video_console_write(*this, text);
  if (!waiting.empty()) {
    child_stopped = true;
    return;
  }
  finished = true;
  exit_code = kStopped;
}

std::uint32_t Machine::ticks() const {
  constexpr std::uint32_t kTicksPerDay = 0x1800B0;
  double elapsed = monotonic_seconds() - start_seconds;
  return static_cast<std::uint32_t>(start_ticks + static_cast<std::uint64_t>(elapsed * 18.2065)) % kTicksPerDay;
}

namespace {

void update_ticks(Machine& m) { m.mem.setw(0x46C, m.ticks() & 0xFFFF), m.mem.setw(0x46E, m.ticks() >> 16); }

// The timer: no hardware interrupt reaches the program, but one that took
// over INT 08h or INT 1Ch has its handler called once for every tick that
// went by (at most one a slice), when it lets interrupts in.
void timer_interrupt(Machine& m, uc_engine* uc) {
  std::uint32_t now = m.ticks();
  if (now == m.last_timer_tick) return;
  m.last_timer_tick = now;
  for (std::uint8_t n : {std::uint8_t{0x08}, std::uint8_t{0x1C}}) {
    std::uint16_t voff = m.mem.w(n * 4u), vseg = m.mem.w(n * 4u + 2);
    if (vseg == kBiosSeg && voff == n) continue;
    Regs r;
    read_regs(uc, r);
    if (!(r.flags & kInterrupt)) return;
    Regs before = r;
    enter_handler(m, r, vseg, voff);
    write_regs(uc, r, before);
    return;
  }
}

// HLT stops the CPU library at once; a program halts to wait for the next
// interrupt, so the machine waits for the next tick (or a key) instead of
// letting it spin.
void idle_after_hlt(Machine& m, uc_engine* uc) {
  Regs r;
  read_regs(uc, r);
  if (!(r.flags & kInterrupt) || m.mem.b(Memory::lin(r.cs, static_cast<std::uint16_t>(r.ip - 1))) != 0xF4) return;
  double tick = 1.0 / 18.2065;
  double now = monotonic_seconds() - m.start_seconds;
  int wait_ms = static_cast<int>((tick - std::fmod(now, tick)) * 1000) + 1;
  video_frame(m, false);
  dos::con::flush();
  pollfd pf{0, POLLIN, 0};
  ::poll(&pf, 1, wait_ms);
}

std::string program_name_of(const std::string& dos_path) {
  std::size_t cut = dos_path.find_last_of("\\:");
  return cut == std::string::npos ? dos_path : dos_path.substr(cut + 1);
}

}  // namespace

int run_program(const Launch& launch) {
  Cpu cpu;
  Machine m;
  cpu.m = &m;
  m.launch = &launch;
  m.program_name = program_name_of(launch.dos_path);
  cpu.memory = static_cast<std::uint8_t*>(std::aligned_alloc(4096, kMemBytes));
  if (!cpu.memory) return kStopped;
  m.mem.base = cpu.memory;

  dos::con::init();
  struct Restore {
    Machine* m;
    ~Restore() {
      video_from_memory(*m);  // the program's last stores are seen
      dos::con::flush();
      dos::con::suspend();
    }
  } restore_console{&m};

  std::string why;
  lib = cpu_library(why);
  if (!lib) {
    m.stop("the CPU library could not be loaded (" + why + ")");
    return m.exit_code;
  }
  if (lib->uc_open(UC_ARCH_X86, UC_MODE_16, &cpu.uc) != UC_ERR_OK) {
    m.stop("the CPU could not be started");
    return m.exit_code;
  }
  uc_engine* uc = cpu.uc;
  // Unicorn 2.0 checks every store for rewritten code itself (slowly);
  // from 2.1 the machine looks at each block (see block_as_translated).
  unsigned major = 0, minor = 0;
  lib->uc_version(&major, &minor);
  if (major > 2 || (major == 2 && minor >= 1)) {
    // calloc: the pages are the system's zeros until a block lands there.
    cpu.seen = static_cast<Cpu::SeenBlock*>(std::calloc(kMemBytes + kWrapBytes, sizeof(Cpu::SeenBlock)));
    if (!cpu.seen) {
      m.stop("the CPU's record of code could not be made");
      return m.exit_code;
    }
    // Code translated anew goes on after the old in the library's buffer,
    // which is dropped whole only when it is full: a program rewriting its
    // code in a loop would fill the library's default of a gigabyte. A
    // megabyte of 8086 code translates into far less than this.
    lib->uc_ctl(uc, UC_CTL_WRITE(UC_CTL_TCG_BUFFER_SIZE, 1), static_cast<std::uint32_t>(kTranslatedCodeBytes));
  }
  std::uint32_t text_begin, text_end;
  text_memory_window(text_begin, text_end);
  lib->uc_mem_map_ptr(uc, 0, kVideoStart, UC_PROT_ALL, cpu.memory);
  lib->uc_mem_map_ptr(uc, text_begin, text_end - text_begin, UC_PROT_ALL, cpu.memory + text_begin);
  lib->uc_mem_map_ptr(uc, kVideoEnd, kMemBytes - kVideoEnd, UC_PROT_ALL, cpu.memory + kVideoEnd);
  lib->uc_mem_map_ptr(uc, kMemBytes, kWrapBytes, UC_PROT_ALL, cpu.memory);
  uc_hook h;
  lib->uc_hook_add(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &cpu, 1, 0);
  lib->uc_hook_add(uc, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(on_block), &cpu, 1, 0);
  lib->uc_hook_add(uc, &h, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(on_unmapped), &cpu, 1, 0);
  lib->uc_hook_add(uc, &h, UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(on_invalid), &cpu, 1, 0);
  lib->uc_hook_add(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(on_in), &cpu, 1, 0, UC_X86_INS_IN);
  lib->uc_hook_add(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(on_out), &cpu, 1, 0, UC_X86_INS_OUT);
  if (lib->uc_context_alloc(uc, &cpu.before_any_fault) != UC_ERR_OK ||
      lib->uc_context_save(uc, cpu.before_any_fault) != UC_ERR_OK) {
    m.stop("the CPU's state could not be kept");
    return m.exit_code;
  }

  init_machine(m);
  m.code_changed = [uc](std::uint32_t begin, std::uint32_t end) {
    end = std::min(end, kMemBytes);
    // The library takes the two addresses as 64-bit numbers.
    auto remove = [uc](std::uint64_t from, std::uint64_t to) {
      lib->uc_ctl(uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), from, to);
    };
    if (end > begin) remove(begin, end);
    if (begin < kWrapBytes) remove(kMemBytes + begin, kMemBytes + std::min(end, kWrapBytes));
  };
  dos::DateTime t = dos::now();
  m.start_ticks = static_cast<std::uint32_t>((t.hour * 3600 + t.minute * 60 + t.second) * 18.2065);
  m.start_seconds = monotonic_seconds();
  update_ticks(m);
  video_init(m);

  LoadRequest req;
  req.dos_path = launch.dos_path;
  req.host_path = launch.host_path;
  req.tail = launch.tail;
  Regs start;
  std::uint16_t psp = 0;
  int err = load_program(m, req, start, psp);
  if (err) {
    m.stop(err == kErrNoMemory ? "the program does not fit in memory" : "the program cannot be loaded");
    return m.exit_code;
  }
  m.psp = psp;
  m.dta = (std::uint32_t(psp) << 16) | 0x80;
  // Every register is written: compared with their complements, all differ.
  Regs other;
  other.flags = ~start.flags;
  for (int i = 0; i < 13; ++i) *reg_field(other, i) = static_cast<std::uint16_t>(~*reg_field(start, i));
  write_regs(uc, start, other);

  struct sigaction on_int {}, old_int {};
  on_int.sa_handler = on_sigint;
  sigemptyset(&on_int.sa_mask);
  g_interrupt = 0;
  sigaction(SIGINT, &on_int, &old_int);
  struct RestoreSignal {
    struct sigaction* old;
    ~RestoreSignal() { sigaction(SIGINT, old, nullptr); }
  } restore_signal{&old_int};
  ProgramTerminal terminal;
  m.terminal = &terminal;
  SliceClock slices(cpu.slice_over, slice_millis());
  if (!slices.works()) {
    m.stop("the CPU's clock could not be started");
    return m.exit_code;
  }
  while (!m.finished) {
    Regs r;
    read_regs(uc, r);
    if (Memory::lin(r.cs, r.ip) == kNowhere) {
      m.stop("a restart of the machine is not available");
      Regs before = r;
      end_stopped_child(m, r);
      if (m.finished) break;
      write_regs(uc, r, before);
      continue;
    }
    uc_err e = lib->uc_emu_start(uc, Memory::lin(r.cs, r.ip), kNowhere, 0, 0);
    if (m.finished) break;
    if (cpu.fault_taken) {
      cpu.fault_taken = false;
      forget_fault(cpu);
    }
    if (cpu.rewritten_to > cpu.rewritten_from) {
      // The blocks are dropped one by one, and now and then all translated
      // code at once: the library reuses its buffer only when all of it is
      // dropped, and fails when it fills up.
      if (++cpu.rewrites < kRewritesPerFlush) {
        m.code_changed(cpu.rewritten_from, cpu.rewritten_to);
      } else {
        lib->uc_ctl(uc, UC_CTL_WRITE(UC_CTL_TB_FLUSH, 0));
        cpu.rewrites = 0;
      }
      cpu.rewritten_from = cpu.rewritten_to = 0;
    }
    if (m.child_stopped) {  // a fault of a child: its parent goes on
      read_regs(uc, r);
      Regs before = r;
      end_stopped_child(m, r);
      if (!m.finished) write_regs(uc, r, before);
      continue;
    }
    if (e != UC_ERR_OK) {
      read_regs(uc, r);
      m.stop(std::string("the CPU stopped (") + lib->uc_strerror(e) + ") at " + hex4(r.cs) + ":" + hex4(r.ip));
      break;
    }
    idle_after_hlt(m, uc);
    update_ticks(m);
    video_frame(m, false);
    dos::con::flush();
    timer_interrupt(m, uc);
    if (poll_ctrl_c(m)) {
      read_regs(uc, r);
      Regs before = r;
      ctrl_c_break(m, r, false);
      if (!m.finished) write_regs(uc, r, before);
    }
  }
  return m.exit_code & 0xFF;
}

}  // namespace detail

int run(const Launch& launch) { return detail::run_program(launch); }

}  // namespace dosrun
