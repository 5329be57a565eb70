// INT 21h, files: handles, opening and creating, reading, writing and moving
// in them, their attributes and times, the devices opened by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dosrun/int21.h"
#include "terminal/console_io.h"
#include "machine/devices.h"
#include "machine/dos_files.h"
#include "machine/programs.h"
#include "encoding/sjis.h"

namespace dosrun::detail {

namespace {

// Takes over F and binds it to a handle in the running PSP. The descriptor is copied out first
// because the move empties F, and on either failure it is closed here, so callers have nothing
// left to clean up.
void give_handle(Machine& m, Regs& r, std::unique_ptr<OpenFile> f) {
  int fd = f->fd;
  OpenFile* entry = add_file(m, std::move(f));
  if (!entry) {
    if (fd >= 0) ::close(fd);
    r.fail(kErrTooManyFiles);
    return;
  }
  int h = new_handle(m, entry);
  if (h < 0) {
    // Nobody refers to it: it goes again.
    for (auto& slot : m.files)
      if (slot.get() == entry) {
        // Destroying an OpenFile does not close its descriptor, so the close comes before the
        // reset. The slot is emptied, not erased, and the other entries keep their places.
        if (slot->fd >= 0) ::close(slot->fd);
        slot.reset();
      }
    r.fail(kErrTooManyFiles);
    return;
  }
  r.ax = static_cast<std::uint16_t>(h);
  r.ok();
}

// A read of the clock device: DOS's record of six bytes (days since 1980,
// minutes, hours, hundredths, seconds), as much of it as N asks for.
std::size_t clock_record(char* out, std::size_t n) {
  dos::DateTime t = dos::now();
  std::tm day{};
  day.tm_year = t.year - 1900;
  day.tm_mon = t.month - 1;
  day.tm_mday = t.day;
  std::tm epoch{};
  epoch.tm_year = 80;
  epoch.tm_mday = 1;
  // Both dates are midnight UTC, so the difference is a whole number of days with no
  // daylight-saving hour in it. 2 January 1981 gives 366 + 1 = 367 = 016Fh, stored as 6F 01.
  long long days = (static_cast<long long>(timegm(&day)) - timegm(&epoch)) / 86400;
  const unsigned char rec[6] = {static_cast<unsigned char>(days & 0xFF), static_cast<unsigned char>((days >> 8) & 0xFF),
                                static_cast<unsigned char>(t.minute), static_cast<unsigned char>(t.hour), 0,
                                static_cast<unsigned char>(t.second)};
  std::size_t k = std::min<std::size_t>(n, sizeof rec);
  std::memcpy(out, rec, k);
  return k;
}

}  // namespace

// KIND is set only when the answer is true. AUX shares the kind of NUL: reads give nothing and
// writes are dropped.
bool device_of(const std::string& path, OpenFile::Kind& kind) {
  switch (dos::device_named(path)) {
    case dos::Device::kCon: kind = OpenFile::Kind::kConsole; return true;
    case dos::Device::kNul:
    case dos::Device::kAux: kind = OpenFile::Kind::kNul; return true;
    case dos::Device::kPrn: kind = OpenFile::Kind::kPrinter; return true;
    case dos::Device::kClock: kind = OpenFile::Kind::kClock; return true;
    case dos::Device::kNone: break;
  }
  return false;
}

// Opens (or creates) PATH: a device, or a file of the machine.
void open_path(Machine& m, Regs& r, const std::string& path, std::uint8_t mode, dos::Create how,
               std::uint16_t attr) {
  dos::OpenedFile opened;
  if (int e = dos::open_file(path, how, mode, static_cast<std::uint8_t>(attr), opened)) {
    r.fail(static_cast<std::uint16_t>(e));
    return;
  }
  auto f = std::make_unique<OpenFile>();
  // A file that is created or replaced is open for reading and writing whatever MODE asks;
  // read_handle and write_handle test the low three bits of this value.
  f->mode = how == dos::Create::kExisting ? mode : 2;
  OpenFile::Kind kind;
  if (device_of(path, kind)) {
    f->kind = kind;
    f->dos_name = dos::device_word(path);
  } else {
    f->kind = OpenFile::Kind::kFile;
    f->fd = opened.fd;
    f->listed_size = opened.size;
    f->drive = static_cast<std::uint8_t>(opened.path.drive - 1);
    f->dos_name = opened.path.dos;
  }
  give_handle(m, r, std::move(f));
}

// Collects the bytes in a host buffer, then copies them to DS:DX and answers the count in AX. A
// count of 0 with carry clear is how the program sees the end of a file.
void read_handle(Machine& m, Regs& r) {
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  // Address and count are taken before the read, because a Ctrl-C in read_console_handle can
  // replace the contents of R.
  std::uint32_t at = ds_dx(r);
  std::size_t n = r.cx;
  std::vector<char> buf(n ? n : 1);
  std::size_t got = 0;
  switch (f->kind) {
    case OpenFile::Kind::kConsole:
      if (f->raw) {  // the keys as they come: one at least, then what is waiting
        while (got < n) {
          if (got > 0 && !console_key_ready(m)) break;
          int k = console_key(m, true);
          if (k < 0) break;
          buf[got++] = static_cast<char>(k);
        }
        break;
      } else {
        // After a Ctrl-C, terminate may have loaded the parent's registers into R. Storing a count
        // or clearing carry would then damage them, so the PSP from before the read is compared
        // and R is left alone.
        std::uint16_t psp = m.psp;
        got = read_console_handle(m, buf.data(), n, r);
        if (m.call_over(psp)) return;  // Ctrl-C ended the program or went to its handler
      }
      break;
    case OpenFile::Kind::kNul:
    case OpenFile::Kind::kPrinter:
      break;
    case OpenFile::Kind::kClock:
      got = clock_record(buf.data(), n);
      break;
    case OpenFile::Kind::kFile: {
      if ((f->mode & 7) == 1) {
        r.fail(dos::kErrAccessDenied);
        return;
      }
      if (f->before_start) break;
      // One read: a file gives all there is, a pipe what it has.
      ssize_t k;
      do k = ::read(f->fd, buf.data(), n);
      while (k < 0 && errno == EINTR);
      // A failed host read counts as 0 bytes, so the program sees it as the end of the file.
      got = k > 0 ? static_cast<std::size_t>(k) : 0;
      break;
    }
  }
  m.mem.put(at, buf.data(), got);
  // The bytes may overwrite code that has already run. The end is exclusive: 200h bytes at 12340h
  // report 12340h to 12540h.
  if (got && m.code_changed) m.code_changed(at, at + static_cast<std::uint32_t>(got));
  r.ax = static_cast<std::uint16_t>(got);
  r.ok();
}

void write_handle(Machine& m, Regs& r) {
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  std::string data(r.cx, '\0');
  m.mem.get(ds_dx(r), data.data(), data.size());
  switch (f->kind) {
    case OpenFile::Kind::kConsole:
      console_out(m, data);
      break;
    case OpenFile::Kind::kNul:
    case OpenFile::Kind::kClock:  // the machine's clock is not set by a program
      break;
    case OpenFile::Kind::kPrinter:
      // The printer is opened by the first write, so opening PRN without writing starts nothing.
      if (!f->printer) f->printer = dos::File::open_printer();
      if (f->printer) f->printer->write(data.data(), data.size());
      break;
    case OpenFile::Kind::kFile: {
      if ((f->mode & 7) == 0) {
        r.fail(dos::kErrAccessDenied);
        return;
      }
      if (f->before_start) {  // nothing is written there
        r.ax = 0;
        r.ok();
        return;
      }
      if (data.empty()) {  // a write of 0 bytes sets the file's size
        // The size becomes the current position: after a seek to 1000, a write of 0 bytes cuts a
        // longer file to 1000 bytes or extends a shorter one to it.
        off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
        if (pos >= 0 && ::ftruncate(f->fd, pos) != 0) {
          r.fail(dos::kErrAccessDenied);
          return;
        }
        f->written = true;
        break;
      }
      std::size_t done = 0;
      // The host may take only part of the data in one call, so the loop goes on from DONE. A
      // short count is answered with carry clear.
      while (done < data.size()) {
        ssize_t k = ::write(f->fd, data.data() + done, data.size() - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;  // a full disk: DOS answers with the count written
        done += static_cast<std::size_t>(k);
      }
      f->written = true;
      r.ax = static_cast<std::uint16_t>(done);
      r.ok();
      return;
    }
  }
  // Devices answer that all CX bytes were written; the 0-byte file write also arrives here and
  // answers 0.
  r.ax = r.cx;
  r.ok();
}

void seek_handle(Machine& m, Regs& r) {
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  if (r.al() > 2) {
    r.fail(kErrFunction);
    return;
  }
  if (f->kind != OpenFile::Kind::kFile) {
    r.ax = r.dx = 0;
    r.ok();
    return;
  }
  // CX:DX is a signed distance: FFFF:FFF0 is -16. From the start of the file (AL=0) the next line
  // makes it unsigned again, 4294967280, so offsets above 2 GB can be reached.
  std::int64_t off = static_cast<std::int32_t>((std::uint32_t(r.cx) << 16) | r.dx);
  if (r.al() == 0) off = static_cast<std::uint32_t>(off);
  std::int64_t base = 0;
  if (r.al() == 1) {
    // While the pointer is before the start, the host descriptor still has its older offset, so
    // the kept position is the true one.
    base = f->before_start ? f->position : ::lseek(f->fd, 0, SEEK_CUR);
  } else if (r.al() == 2) {
    struct stat st;
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
  }
  // A negative base is normal while before_start is set; otherwise it means that the host call
  // failed.
  if (base < 0 && !f->before_start) {
    r.fail(errno == ESPIPE ? kErrBadHandle : kErrFunction);
    return;
  }
  std::int64_t pos = base + off;
  // Set anew by each seek, so moving back to 0 or beyond ends the state. From position 10, a move
  // of -16 gives -6, answered as DX=FFFFh, AX=FFFAh.
  f->before_start = pos < 0;
  if (f->before_start) {
    // DOS keeps such a pointer (as the 32 bits it answers with); only the
    // reads and writes there come to nothing.
    f->position = pos;
  } else if (::lseek(f->fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
    r.fail(errno == ESPIPE ? kErrBadHandle : kErrFunction);
    return;
  }
  r.ax = static_cast<std::uint16_t>(pos & 0xFFFF);
  r.dx = static_cast<std::uint16_t>((pos >> 16) & 0xFFFF);
  r.ok();
}

// Packs local time into DOS's two words, with seconds in steps of two. 13:45:30 gives 26624 + 1440
// + 15 = 6DAFh; 5 March 1990 gives 5120 + 96 + 5 = 1465h.
void dos_time_date(long long mtime, std::uint16_t& time, std::uint16_t& date) {
  std::time_t t = static_cast<std::time_t>(mtime);
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {  // before DOS's epoch: its first day
    tm = std::tm{};
    tm.tm_mday = 1;
    year = 1980;
  }
  time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  // The year has seven bits, so 2107 is the last one that fits; 2108 would shift out of the word
  // and read as 1980.
  date = static_cast<std::uint16_t>(((std::min(year, 2107) - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

void attributes(Machine& m, Regs& r) {
  std::string path = path_at(m, ds_dx(r));
  dos::ResolvedPath rp;
  int e = dos::resolve(path, rp);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
    return;
  }
  if (!rp.exists) {
    r.fail(dos::kErrFileNotFound);
    return;
  }
  if (r.al() == 0) {
    dos::FindState st;
    dos::FindData d;
    std::uint8_t attr = rp.is_dir ? dos::kAttrDirectory : dos::kAttrArchive;
    // The attribute a directory search shows is preferred. If the search finds nothing, the
    // default above stands, with read-only added for a file the host protects.
    if (dos::find_first(rp.dos, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, st, d) == 0) attr = d.attr;
    else if (!rp.is_dir && dos::host_read_only(rp.host)) attr |= dos::kAttrReadOnly;
    r.cx = attr;
    r.ax = attr;
    r.ok();
    return;
  }
  if (r.al() != 1) {
    r.fail(kErrFunction);
    return;
  }
  // These bits cannot be changed, so writing back the attribute read from a directory is refused
  // too.
  if (r.cx & (dos::kAttrDirectory | dos::kAttrVolume)) {
    r.fail(dos::kErrAccessDenied);
    return;
  }
  struct stat st;
  if (!rp.is_dir && ::stat(rp.host.c_str(), &st) == 0) {
    // Read-only removes the write permission of owner, group and others; clearing it restores only
    // the owner's. 0666 becomes 0444 and then 0644. Other attribute bits are accepted without
    // effect.
    mode_t mode = (r.cx & dos::kAttrReadOnly) ? (st.st_mode & ~0222) : (st.st_mode | 0200);
    if (::chmod(rp.host.c_str(), mode & 07777) != 0) {
      r.fail(dos::kErrAccessDenied);
      return;
    }
  }
  r.ok();
}

void file_time(Machine& m, Regs& r) {
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  if (f->kind != OpenFile::Kind::kFile) {
    r.fail(kErrFunction);
    return;
  }
  if (r.al() == 0) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
      r.fail(dos::kErrAccessDenied);
      return;
    }
    dos_time_date(st.st_mtime, r.cx, r.dx);
    r.ok();
    return;
  }
  if (r.al() != 1) {
    r.fail(kErrFunction);
    return;
  }
  std::tm tm{};
  // DOS counts years from 1980 and tm from 1900, hence 80; months start at 1 in DOS and at 0 in
  // tm.
  tm.tm_year = ((r.dx >> 9) & 0x7F) + 80;
  tm.tm_mon = ((r.dx >> 5) & 0x0F) - 1;
  tm.tm_mday = r.dx & 0x1F;
  tm.tm_hour = (r.cx >> 11) & 0x1F;
  tm.tm_min = (r.cx >> 5) & 0x3F;
  tm.tm_sec = (r.cx & 0x1F) * 2;
  // The packed time is local and does not say whether daylight saving applies; -1 lets mktime
  // decide.
  tm.tm_isdst = -1;
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = std::mktime(&tm);
  ts[0].tv_nsec = ts[1].tv_nsec = 0;
  if (::futimens(f->fd, ts) != 0) {
    r.fail(dos::kErrAccessDenied);
    return;
  }
  f->written = false;  // the time stays as set when the file is closed
  r.ok();
}

// Only enlarges the handle table: a count the present table already covers succeeds and changes
// nothing. Requests above 255 are cut to 255.
void set_handle_count(Machine& m, Regs& r) {
  int want = std::min<int>(r.bx, 255);
  int have = jft_size(m.mem, m.psp);
  if (want <= have) {
    r.ok();
    return;
  }
  std::uint16_t seg = 0, largest = 0;
  // Rounded up to paragraphs: 40 handles take (40 + 15) / 16 = 3, or 48 bytes. The running PSP
  // owns the block, so it is freed when the program ends.
  int e = mcb_alloc(m.mem, static_cast<std::uint16_t>((want + 15) / 16), m.psp, seg, largest);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(e));
    return;
  }
  // The old address must be read before the PSP fields below are changed. Entries keep their
  // index, so open handles keep their numbers, and the added ones are marked free.
  std::uint32_t old = jft_address(m.mem, m.psp), now = Memory::lin(seg, 0);
  for (int h = 0; h < want; ++h)
    m.mem.setb(now + static_cast<std::uint32_t>(h), h < have ? m.mem.b(old + static_cast<std::uint32_t>(h)) : kNoFile);
  std::uint32_t p = Memory::lin(m.psp, 0);
  // The PSP keeps the table's size at 32h and its far pointer at 34h (offset) and 36h (segment).
  m.mem.setw(p + 0x32, static_cast<std::uint16_t>(want));
  m.mem.setw(p + 0x34, 0);
  m.mem.setw(p + 0x36, seg);
  r.ok();
}

// DS:DX holds a folder on entry and the full path on return, so the caller's buffer needs room for
// a separator, eight characters and the final zero.
void temp_file(Machine& m, Regs& r) {
  std::uint32_t a = ds_dx(r);
  std::string dir = path_at(m, a);
  // An empty path or one ending in a colon means the current folder; a backslash added there would
  // turn it into the root.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    // The counter outlives the call, so each attempt tries another name, and the process id
    // separates machines running at once. The value has 24 bits, so the name is T and seven hex
    // digits, at most T0FFFFFF.
    unsigned v = (static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u) & 0xFFFFFFu;
    std::snprintf(name, sizeof name, "T%07X", v);
    std::string path = dir + name;
    dos::ResolvedPath rp;
    if (dos::resolve(path, rp) != 0) {
      r.fail(dos::kErrPathNotFound);
      return;
    }
    if (rp.exists) continue;
    open_path(m, r, path, 2, dos::Create::kNew, r.cx);
    if (!(r.flags & kCarry)) m.mem.put_asciiz(a, path);
    // Another program can create the name between the check and the open; that one error leads to
    // the next attempt, any other goes to the caller.
    if ((r.flags & kCarry) && r.ax == kErrFileExists) continue;
    return;
  }
  r.fail(dos::kErrAccessDenied);
}

// The low digit of DX says what to do with an existing name (0 fail, 2 replace, else open), the
// next digit whether a missing one is created. With DX=12h an existing file is replaced and CX
// answers 3; a missing one is created and CX answers 2.
void extended_open(Machine& m, Regs& r) {
  std::string path = path_at(m, Memory::lin(r.ds, r.si));
  std::uint8_t mode = r.bl();
  std::uint16_t action = r.dx;
  dos::ResolvedPath rp;
  OpenFile::Kind kind;
  // A device name counts as existing and is not looked up as a path, so RP is not filled in for
  // it.
  bool exists = device_of(path, kind) || (dos::resolve(path, rp) == 0 && rp.exists);
  std::uint16_t attr = r.cx;
  if (exists) {
    if ((action & 0x0F) == 0) {
      r.fail(kErrFileExists);
      return;
    }
    bool replace = (action & 0x0F) == 2;
    open_path(m, r, path, mode, replace ? dos::Create::kAlways : dos::Create::kExisting, attr);
    if (!(r.flags & kCarry)) r.cx = replace ? 3 : 1;
    return;
  }
  if ((action & 0xF0) == 0) {
    r.fail(dos::kErrFileNotFound);
    return;
  }
  open_path(m, r, path, mode, dos::Create::kAlways, attr);
  if (!(r.flags & kCarry)) r.cx = 2;
}

// ------------------------------------------------------------ the calls

void create_file(Machine& m, Regs& r) {  // 3Ch
  open_path(m, r, path_at(m, ds_dx(r)), 2, dos::Create::kAlways, r.cx);
}

void open_file_call(Machine& m, Regs& r) {  // 3Dh
  open_path(m, r, path_at(m, ds_dx(r)), r.al(), dos::Create::kExisting, 0);
}

void close_file(Machine& m, Regs& r) {  // 3Eh
  // Checked first because close_handle returns nothing that could report a bad handle.
  if (!file_of_handle(m, r.bx)) {
    r.fail(kErrBadHandle);
    return;
  }
  close_handle(m, r.bx);
  r.ok();
}

void delete_entry(Machine& m, Regs& r) {  // 41h
  int e = dos::delete_file(path_at(m, ds_dx(r)));
  if (e) r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
  else r.ok();
}

void duplicate_handle(Machine& m, Regs& r) {  // 45h
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  // Both handles refer to one OpenFile, so they share its position and mode: a seek through one
  // moves the other.
  int h = new_handle(m, f);
  if (h < 0) r.fail(kErrTooManyFiles);
  else {
    r.ax = static_cast<std::uint16_t>(h);
    r.ok();
  }
}

void force_duplicate_handle(Machine& m, Regs& r) {  // 46h
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f || r.cx >= jft_size(m.mem, m.psp)) {
    r.fail(kErrBadHandle);
    return;
  }
  // Without this, closing CX first would close the very file to be duplicated.
  if (r.cx == r.bx) {
    r.ok();
    return;
  }
  if (file_of_handle(m, r.cx)) close_handle(m, r.cx);
  std::uint32_t jft = jft_address(m.mem, m.psp);
  m.mem.setb(jft + r.cx, m.mem.b(jft + r.bx));
  // The table byte is copied directly, without new_handle, so the reference is counted here;
  // otherwise closing one handle could release the file under the other.
  ++f->refs;
  r.ok();
}

void rename_entry(Machine& m, Regs& r) {  // 56h
  int e = dos::rename_file(path_at(m, ds_dx(r)), path_at(m, Memory::lin(r.es, r.di)));
  if (e) r.fail(static_cast<std::uint16_t>(e));
  else r.ok();
}

void create_new(Machine& m, Regs& r) {  // 5Bh
  // Unlike 3Ch, this fails when the name already exists.
  open_path(m, r, path_at(m, ds_dx(r)), 2, dos::Create::kNew, r.cx);
}

void commit(Machine& m, Regs& r) {  // 68h, 6Ah
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  if (f->kind == OpenFile::Kind::kFile) {
    ::fsync(f->fd);
    struct stat st;
    // The size the directory shows follows the file only here, after the flush; between commits it
    // stays as it was.
    if (::fstat(f->fd, &st) == 0) f->listed_size = static_cast<unsigned long long>(st.st_size);
  }
  r.ok();
}

// Carry with AX=7100h tells a program to fall back on the short-name calls.
void long_names(Machine&, Regs& r) {  // 71h
  // Long file names: the answer of a DOS that has none.
  r.fail(0x7100);
}

}  // namespace dosrun::detail
