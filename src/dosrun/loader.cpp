// The machine at power-on and the program loader: the interrupt vectors and
// the BIOS data area, the DOS's tables, 640 KB of conventional memory in one
// free block, and for each program an environment block, a PSP (command
// tail, FCBs, handles) and its image (.COM at 100h, or an MZ .EXE relocated
// to where it lands).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dosrun/internal.h"
#include "encoding/sjis.h"

namespace dosrun::detail {

namespace {

// Prepares an emulated DOS machine, then places programs in its memory and works out the registers
// they start with. init_machine has to run first: it lays out the memory chain that load_program
// allocates from, and opens the five files that the first program's handles refer to. load_program
// reads and checks the file, allocates the environment and then the program block, and fills the
// PSP from the request and the parent's PSP. load_overlay shares the reading and relocation
// scheme, but writes to a segment its caller chose and allocates no memory.
constexpr std::uint16_t kBiosData = 0x0040;
constexpr std::uint16_t kRetfStub = 0x0100;      // F000:0100, the CP/M entry's return
constexpr std::size_t kMaxImage = 0xA0000;       // nothing larger fits in 640 KB
// The tail area is the PSP's last 128 bytes: a count at 80h, up to 126 characters from 81h, and a
// carriage return that lands at FFh at the latest.
constexpr std::size_t kMaxTail = 126;
constexpr std::size_t kMaxEnvironment = 0x8000;  // DOS's limit for an environment block

// Returns false when the file can't be opened or read. Reading stops soon after the size limit is
// passed, so a huge file still returns true but with only its first part in OUT.
bool read_file(const std::string& host, std::vector<std::uint8_t>& out) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
    if (out.size() > kMaxImage + 0x10000) break;
  }
  ::close(fd);
  return true;
}

// Little-endian word; one that doesn't lie wholly inside the file reads as 0.
std::uint16_t rd16(const std::vector<std::uint8_t>& v, std::size_t at) {
  return at + 1 < v.size() ? static_cast<std::uint16_t>(v[at] | (v[at + 1] << 8)) : 0;
}

// Ends an FCB field. The dot is included, which is how the name stops and lets parse_fcb_name go
// on to the extension.
bool is_terminator(unsigned char c) {
  return c <= 0x20 || std::string_view(".\"/\\[]:|<>+=;,").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_separator(unsigned char c) { return std::string_view(":.;,=+").find(static_cast<char>(c)) != std::string_view::npos; }

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Copies one field (name or extension) of an FCB; '*' fills the rest with '?'.
bool fcb_field(std::string_view text, std::size_t& pos, std::uint8_t* out, std::size_t width) {
  bool wild = false;
  std::size_t n = 0;
  while (pos < text.size()) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (is_terminator(c)) break;
    if (c == '*') {
      while (n < width) out[n++] = '?';
      wild = true;
      ++pos;
      continue;
    }
    if (c == '?') wild = true;
    // A double-byte character is taken as a pair, because its second byte can equal '\', '|' or a
    // lowercase letter and would otherwise end the field or be changed by upper. A pair that
    // doesn't fit whole is dropped, not cut in half.
    if (dos::sjis::is_lead(c) && pos + 1 < text.size()) {
      if (n + 1 < width) {
        out[n++] = c;
        out[n++] = static_cast<unsigned char>(text[pos + 1]);
      }
      pos += 2;
      continue;
    }
    if (n < width) out[n++] = upper(c);
    ++pos;
  }
  return wild;
}

}  // namespace

std::uint8_t parse_fcb_name(std::string_view text, std::size_t& pos, std::uint8_t flags, std::uint8_t* fcb) {
  auto skip_blanks = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  };
  skip_blanks();
  if ((flags & 1) && pos < text.size() && is_separator(static_cast<unsigned char>(text[pos]))) {
    ++pos;
    skip_blanks();
  }
  std::uint8_t result = 0;
  if (!(flags & 2)) fcb[0] = 0;
  if (pos + 1 < text.size() && text[pos + 1] == ':' && std::isalpha(static_cast<unsigned char>(text[pos]))) {
    int d = upper(static_cast<unsigned char>(text[pos])) - 'A' + 1;
    fcb[0] = static_cast<std::uint8_t>(d);
    // Parsing goes on after a bad drive, so the name is still filled in and POS still moves past
    // it.
    if (!dos::drive_valid(d)) result = 0xFF;
    pos += 2;
  }
  std::uint8_t name[8], ext[3];
  std::memset(name, ' ', sizeof name);
  std::memset(ext, ' ', sizeof ext);
  std::size_t before = pos;
  bool wild = fcb_field(text, pos, name, 8);
  bool has_name = pos != before;
  bool has_ext = false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    // The call stands before the || so that the extension is parsed even when the name already had
    // a wildcard.
    wild = fcb_field(text, pos, ext, 3) || wild;
    has_ext = true;
  }
  if (has_name || !(flags & 8)) std::memcpy(fcb + 1, name, 8);
  if (has_ext || !(flags & 4)) std::memcpy(fcb + 9, ext, 3);
  if (result == 0xFF) return result;
  return wild ? 1 : 0;
}

// Needs m.launch to be set. Memory is cleared before anything else, since all that follows is
// written into it.
void init_machine(Machine& m) {
  Memory& mem = m.mem;
  std::memset(mem.base, 0, kMemBytes);
  // Every vector points at its own IRET in the BIOS segment; the CPU glue
  // serves an INT whose vector still points there, and a program that
  // chains to a saved vector lands on the same service.
  for (unsigned n = 0; n < kStubCount; ++n) {
    // The offset equals the interrupt number: INT 21h has its vector at 84h, pointing at offset
    // 21h of the BIOS segment, where an IRET (CFh) stands.
    mem.setw(n * 4, n);
    mem.setw(n * 4 + 2, kBiosSeg);
    mem.setb(Memory::lin(kBiosSeg, static_cast<std::uint16_t>(n)), 0xCF);
  }
  mem.setb(Memory::lin(kBiosSeg, kRetfStub), 0xCB);
  mem.put(Memory::lin(kBiosSeg, 0xFFF5), "12/20/26", 8);
  mem.setb(Memory::lin(kBiosSeg, 0xFFFE), 0xFC);  // an AT

  std::uint32_t bda = Memory::lin(kBiosData, 0);
  mem.setw(bda + 0x10, 0x0021);  // one floppy controller; 80x25 colour
  mem.setw(bda + 0x13, 640);
  // The video fields agree with one another: mode 3, 80 columns, 4000 bytes a page (80 * 25 * 2),
  // the CRT controller at port 3D4h, last row 24, characters 16 lines high.
  mem.setb(bda + 0x49, 3);
  mem.setw(bda + 0x4A, 80);
  mem.setw(bda + 0x4C, 4000);
  mem.setw(bda + 0x63, 0x3D4);
  mem.setb(bda + 0x84, 24);
  mem.setw(bda + 0x85, 16);

  // The DBCS lead-byte ranges of code page 932 (AH=63h answers with them).
  const std::uint8_t dbcs[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  mem.put(Memory::lin(kDosDataSeg, 0), dbcs, sizeof dbcs);

  mcb_init(mem, kFirstMcb, kTopSeg);

  const Launch& l = *m.launch;
  auto standard = [&](OpenFile::Kind kind, int fd, const char* name) {
    auto f = std::make_unique<OpenFile>();
    f->kind = kind;
    f->dos_name = name;
    f->mode = 2;  // read and write, as DOS opens its devices
    // A redirected stream becomes a plain file on a duplicate of the descriptor, numbered 10 or
    // higher, so closing it leaves the caller's own descriptor open.
    if (fd >= 0) {
      f->kind = OpenFile::Kind::kFile;
      f->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
      f->drive = static_cast<std::uint8_t>(dos::current_drive() - 1);
    }
    add_file(m, std::move(f));
  };
  // The order matters: load_program gives the first program's handles 0 to 4 the files with the
  // same indexes.
  standard(OpenFile::Kind::kConsole, l.in_fd, "CON");
  standard(OpenFile::Kind::kConsole, l.out_fd, "CON");
  standard(OpenFile::Kind::kConsole, -1, "CON");
  standard(OpenFile::Kind::kNul, -1, "AUX");
  standard(OpenFile::Kind::kPrinter, -1, "PRN");
}

namespace {

// Takes the strings from the requested segment, else from the parent's environment (PSP:2Ch), else
// from the host settings. Each string keeps its NUL; the closing empty string is left for the
// caller to add.
std::string environment_strings(Machine& m, const LoadRequest& req) {
  std::string env;
  std::uint16_t seg = req.env_seg;
  if (seg == 0 && req.parent_psp != 0) seg = m.mem.w(Memory::lin(req.parent_psp, 0x2C));
  if (seg != 0) {
    std::uint32_t at = Memory::lin(seg, 0);
    for (std::size_t i = 0; i + 1 < kMaxEnvironment; ++i) {
      std::uint8_t c = m.mem.b(at + static_cast<std::uint32_t>(i));
      // The first NUL after a string is kept as its end; a second in a row ends the block. "A=1",
      // NUL, "B=2", NUL, NUL yields all but the last NUL.
      if (c == 0 && (env.empty() || env.back() == '\0')) break;
      env += static_cast<char>(c);
    }
    return env;
  }
  for (const auto& [name, value] : dos::environment()) {
    std::string entry = name + "=" + value;
    // Holds back 128 bytes for what load_program appends, the count and the program's path.
    if (env.size() + entry.size() + 1 >= kMaxEnvironment - 128) break;
    env += entry;
    env += '\0';
  }
  return env;
}

// "C:\TOOLS\EDIT.COM" gives "EDIT". With no dot, find returns npos and the minimum falls back to 8
// characters.
std::string base_name(const std::string& dos_path) {
  std::size_t cut = dos_path.find_last_of("\\:");
  std::string name = cut == std::string::npos ? dos_path : dos_path.substr(cut + 1);
  std::size_t dot = name.find('.');
  return name.substr(0, std::min<std::size_t>(dot, 8));
}

}  // namespace

// Returns 0 or a DOS error code. START, PSP_OUT and the files' reference counts change only after
// the last point of failure, so a failed load has just the environment block to give back.
int load_program(Machine& m, const LoadRequest& req, Regs& start, std::uint16_t& psp_out) {
  std::vector<std::uint8_t> file;
  if (!read_file(req.host_path, file)) return dos::kErrFileNotFound;
  // The signature decides, not the file's extension.
  bool exe = file.size() >= 2 && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
  if (exe && file.size() < 0x1C) return kErrBadFormat;  // too short for its header

  // Size of the image and of the memory it asks for.
  std::size_t image_at = 0, image_size = file.size();
  std::uint32_t need = 0, want = 0xFFFF;
  if (exe) {
    std::uint16_t last = rd16(file, 2), pages = rd16(file, 4), header = rd16(file, 8);
    // The header counts 512-byte pages, and LAST is the bytes used in the final one (0 means
    // full): 3 pages with 80 in the last make 1536 - 432 = 1104. Data appended beyond that length
    // isn't loaded.
    std::size_t total = std::size_t(pages) * 512 - (last ? 512 - last : 0);
    image_at = std::size_t(header) * 16;
    if (pages == 0 || image_at > file.size()) return kErrBadFormat;
    image_size = std::min(total, file.size()) - std::min(image_at, std::min(total, file.size()));
    std::uint32_t image_paras = static_cast<std::uint32_t>((image_size + 15) / 16);
    // In paragraphs: 10h for the PSP, the image, then the header's minimum extra memory; WANT uses
    // the maximum instead.
    need = 0x10 + image_paras + rd16(file, 0x0A);
    want = std::min<std::uint32_t>(0xFFFF, 0x10 + image_paras + rd16(file, 0x0C));
    if (want < need) want = need;
  } else {
    if (file.size() > 0xFF00) return kErrBadFormat;
    // PSP, file and at least 256 bytes of stack, rounded up: a file of 1000 bytes needs 1527 / 16
    // = 95 paragraphs.
    need = static_cast<std::uint32_t>((0x100 + file.size() + 0x100 + 15) / 16);
  }
  if (image_size > kMaxImage) return kErrNoMemory;

  // The environment: its strings, then a count of 1 and the program's path.
  std::string env = environment_strings(m, req);
  env += '\0';
  env += '\x01';
  env += '\0';
  env += req.dos_path;
  env += '\0';
  std::uint16_t env_seg = 0, largest = 0;
  // The new PSP isn't known yet, and an owner of 0 would mark the block as free, so DOS holds it
  // until the program's block exists.
  std::uint16_t owner_placeholder = kOwnerDos;
  int err = mcb_alloc(m.mem, static_cast<std::uint16_t>((env.size() + 15) / 16), owner_placeholder, env_seg, largest);
  if (err) return err;
  m.mem.put(Memory::lin(env_seg, 0), env.data(), env.size());

  // The program's block: all of the largest free block when that is less
  // than it wants (as DOS does), but never less than it needs.
  std::uint16_t seg = 0;
  // A probe that is meant to fail: conventional memory has fewer than FFFFh paragraphs, so the
  // call just reports the largest free block. It comes after the environment's allocation, which
  // may have shrunk that block.
  mcb_alloc(m.mem, 0xFFFF, 0, seg, largest);
  std::uint32_t paras = exe ? std::min<std::uint32_t>(want, largest) : largest;
  if (paras < need) {
    mcb_free(m.mem, env_seg);
    return kErrNoMemory;
  }
  err = mcb_alloc(m.mem, static_cast<std::uint16_t>(paras), kOwnerDos, seg, largest);
  if (err) {
    mcb_free(m.mem, env_seg);
    return err;
  }
  std::uint16_t psp = seg;
  // The owner of both blocks is the new program.
  m.mem.setw(Memory::lin(static_cast<std::uint16_t>(env_seg - 1), 1), psp);
  // With one owner on both blocks, mcb_free_owner can release them in a single call.
  m.mem.setw(Memory::lin(static_cast<std::uint16_t>(psp - 1), 1), psp);
  mcb_set_name(m.mem, psp, base_name(req.dos_path));

  // The PSP.
  std::uint32_t p = Memory::lin(psp, 0);
  for (std::uint32_t i = 0; i < 0x100; ++i) m.mem.setb(p + i, 0);
  m.mem.setb(p + 0x00, 0xCD);
  m.mem.setb(p + 0x01, 0x20);
  // The first paragraph past the block, from which a program can tell how much memory it has.
  m.mem.setw(p + 0x02, static_cast<std::uint16_t>(psp + paras));
  m.mem.setb(p + 0x05, 0x9A);
  m.mem.setw(p + 0x06, kRetfStub);
  m.mem.setw(p + 0x08, kBiosSeg);
  for (int v = 0; v < 3; ++v) {  // INT 22h, 23h, 24h as they were
    m.mem.setw(p + 0x0A + 4 * v, m.mem.w((0x22 + v) * 4));
    m.mem.setw(p + 0x0C + 4 * v, m.mem.w((0x22 + v) * 4 + 2));
  }
  m.mem.setw(p + 0x16, req.parent_psp ? req.parent_psp : psp);
  m.mem.setw(p + 0x2C, env_seg);
  // Size of the handle table, then a far pointer to it at PSP:18h.
  m.mem.setw(p + 0x32, kJftSize);
  m.mem.setw(p + 0x34, 0x18);
  m.mem.setw(p + 0x36, psp);
  m.mem.setw(p + 0x38, 0xFFFF);
  m.mem.setw(p + 0x3A, 0xFFFF);
  m.mem.setw(p + 0x40, 0x0005);
  m.mem.setb(p + 0x50, 0xCD);
  m.mem.setb(p + 0x51, 0x21);
  m.mem.setb(p + 0x52, 0xCB);

  // Handles: the parent's, less those it opened as not inheritable; the
  // first program gets the standard five.
  for (int h = 0; h < kJftSize; ++h) m.mem.setb(p + 0x18 + static_cast<std::uint32_t>(h), kNoFile);
  if (req.parent_psp == 0) {
    for (int h = 0; h < 5; ++h) {
      m.mem.setb(p + 0x18 + static_cast<std::uint32_t>(h), static_cast<std::uint8_t>(h));
      ++m.files[static_cast<std::size_t>(h)]->refs;
    }
  } else {
    std::uint32_t pj = jft_address(m.mem, req.parent_psp);
    // The parent's table may have another size than the child's, so the smaller one bounds the
    // copy.
    int pn = std::min(jft_size(m.mem, req.parent_psp), kJftSize);
    for (int h = 0; h < pn; ++h) {
      std::uint8_t idx = m.mem.b(pj + static_cast<std::uint32_t>(h));
      if (idx == kNoFile || idx >= m.files.size() || !m.files[idx]) continue;
      // Bit 7 of the mode means not inheritable. The child's slot then stays empty, and the other
      // handles keep their numbers.
      if (m.files[idx]->mode & 0x80) continue;
      m.mem.setb(p + 0x18 + static_cast<std::uint32_t>(h), idx);
      ++m.files[idx]->refs;
    }
  }

  // Command tail and FCBs.
  std::string tail = req.tail.substr(0, std::min(req.tail.size(), kMaxTail));
  m.mem.setb(p + 0x80, static_cast<std::uint8_t>(tail.size()));
  m.mem.put(p + 0x81, tail.data(), tail.size());
  m.mem.setb(p + 0x81 + static_cast<std::uint32_t>(tail.size()), 0x0D);
  std::uint8_t al = 0, ah = 0;
  if (req.fcbs_from_tail) {
    std::uint8_t f1[16] = {}, f2[16] = {};
    std::size_t pos = 0;
    // Only a bad drive counts for AL and AH; the result 1 for wildcards becomes 0.
    al = parse_fcb_name(tail, pos, 1, f1) == 0xFF ? 0xFF : 0;
    // The second FCB names the next word.
    while (pos < tail.size() && !is_terminator(static_cast<unsigned char>(tail[pos]))) ++pos;
    ah = parse_fcb_name(tail, pos, 1, f2) == 0xFF ? 0xFF : 0;
    m.mem.put(p + 0x5C, f1, 12);
    m.mem.put(p + 0x6C, f2, 12);
  } else {
    m.mem.put(p + 0x5C, req.fcb1, 16);
    m.mem.put(p + 0x6C, req.fcb2, 16);
    // Drive 0 stands for the default drive, so it isn't checked.
    al = req.fcb1[0] && !dos::drive_valid(req.fcb1[0]) ? 0xFF : 0;
    ah = req.fcb2[0] && !dos::drive_valid(req.fcb2[0]) ? 0xFF : 0;
  }

  start = Regs{};
  start.ax = static_cast<std::uint16_t>((ah << 8) | al);
  start.ds = start.es = psp;
  start.dx = psp;
  start.cx = 0x00FF;
  start.bp = 0x091C;
  if (exe) {
    // The image follows the 256-byte PSP, which is 10h paragraphs.
    std::uint16_t load = static_cast<std::uint16_t>(psp + 0x10);
    m.mem.put(Memory::lin(load, 0), file.data() + image_at, image_size);
    std::uint16_t count = rd16(file, 6), table = rd16(file, 0x18);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t at = table + 4u * i;
      if (at + 4 > file.size()) break;
      std::uint16_t off = rd16(file, at), rseg = rd16(file, at + 2);
      // Each entry is an offset and a segment relative to the image, and the word found there gets
      // the load segment added: loaded at 0200h, a stored 0010h becomes 0210h. CS and SS below are
      // shifted the same way.
      std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(load + rseg), off);
      m.mem.setw(a, static_cast<std::uint16_t>(m.mem.w(a) + load));
    }
    start.ss = static_cast<std::uint16_t>(rd16(file, 0x0E) + load);
    start.sp = rd16(file, 0x10);
    start.cs = static_cast<std::uint16_t>(rd16(file, 0x16) + load);
    start.ip = rd16(file, 0x14);
  } else {
    m.mem.put(Memory::lin(psp, 0x100), file.data(), file.size());
    start.cs = start.ss = psp;
    start.ip = 0x100;
    // The stack starts at the top of the block or of the 64 KB segment, whichever is lower: SP is
    // FFFEh with 1000h paragraphs or more, 05EEh with 95.
    std::uint32_t top = std::min<std::uint32_t>(0x10000, paras * 16u);
    start.sp = static_cast<std::uint16_t>(top - 2);
    m.mem.setw(Memory::lin(psp, start.sp), 0);  // a RET ends at PSP:0, INT 20h
  }
  start.si = start.ip;
  start.di = start.sp;
  psp_out = psp;
  return 0;
}

// LOAD_SEG says where the image goes and where the words to patch lie; RELOC is the value added to
// them, and the two may differ. No PSP or environment is built.
int load_overlay(Machine& m, const std::string& host_path, std::uint16_t load_seg, std::uint16_t reloc) {
  std::vector<std::uint8_t> file;
  if (!read_file(host_path, file)) return dos::kErrFileNotFound;
  bool exe = file.size() >= 2 && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
  std::size_t at = 0, size = file.size();
  if (exe) {
    if (file.size() < 0x1C) return kErrBadFormat;
    std::uint16_t last = rd16(file, 2), pages = rd16(file, 4);
    std::size_t total = std::min(std::size_t(pages) * 512 - (last ? 512 - last : 0), file.size());
    at = std::size_t(rd16(file, 8)) * 16;
    if (at > total) return kErrBadFormat;
    size = total - at;
  }
  std::uint32_t base = Memory::lin(load_seg, 0);
  // Checked before the first write, so a refused overlay leaves memory as it was.
  if (base + size > kVideoStart) return kErrNoMemory;
  m.mem.put(base, file.data() + at, size);
  if (exe) {
    std::uint16_t count = rd16(file, 6), table = rd16(file, 0x18);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t e = table + 4u * i;
      if (e + 4 > file.size()) break;
      std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(load_seg + rd16(file, e + 2)), rd16(file, e));
      m.mem.setw(a, static_cast<std::uint16_t>(m.mem.w(a) + reloc));
    }
  }
  // Reports the written range, its end exclusive, once relocation is done and the bytes are final.
  if (m.code_changed) m.code_changed(base, base + static_cast<std::uint32_t>(size));
  return 0;
}

}  // namespace dosrun::detail
