// INT 21h: the DOS services, on the machine library. Paths, drives, current
// directories, the 8.3 view and find-first are the machine's own, so a DOS
// program sees exactly the files every other program of the machine sees.
// A function the machine does not provide ends the program with one line
// that names it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dosrun/internal.h"
#include "machine/sjis.h"
#include "machine/console_io.h"
#include "machine/devices.h"
#include "machine/dos_files.h"
#include "machine/programs.h"

namespace dosrun::detail {

// Only the low byte is shown, padded to two digits, so 0x4B gives "4B" and 0x105 gives "05".
std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// The low 16 bits are shown as four digits: AX of 0x440D gives "440D".
std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// Ends the current process. CODE is what it returns and TYPE how it ended, with 1 for Ctrl-C. When
// a parent waits, R is overwritten with the registers the parent had at its EXEC call, so after a
// call that may land here a caller must not write results into R. A second call after the run has
// finished does nothing.
void Machine::terminate(std::uint8_t code, std::uint8_t type, Regs& r) {
  if (finished) return;
  std::uint16_t dying = psp;
  std::uint32_t p = Memory::lin(dying, 0);
  // The vectors a program may have taken over for its own life go back.
  for (unsigned v = 0; v < 3; ++v) {
    // The PSP keeps the three saved vectors from offset 0Ah on, four bytes each. For v = 1 the
    // words at 0Eh and 10h go back to the vector of INT 23h, at 8Ch and 8Eh.
    mem.setw((0x22 + v) * 4, mem.w(p + 0x0A + 4 * v));
    mem.setw((0x22 + v) * 4 + 2, mem.w(p + 0x0C + 4 * v));
  }
  // Handles are closed before memory is freed, because the handle table lies in the process's own
  // memory: in its PSP or in a block that set_handle_count allocated for it. The next line gives
  // that memory up.
  close_all_handles(*this, dying);
  mcb_free_owner(mem, dying);
  console_line.clear();
  if (waiting.empty()) {
    finished = true;
    // Ended by Ctrl-C, the run reports failure to the command processor; a
    // parent of the machine's own sees the DOS way (code 0, type 1).
    exit_code = type == 1 ? kStopped : code;
    return;
  }
  // The entry is copied, not referenced, since pop_back destroys it before its fields are used.
  Process parent = waiting.back();
  waiting.pop_back();
  // Kept until the parent asks for it with AH=4Dh.
  child_code = code;
  child_type = type;
  psp = parent.psp;
  dta = parent.dta;
  program_name = parent.name;
  // The parent goes on as if its EXEC call had just returned. These are the registers exec()
  // stored, and the ok() below reports success in place of the flags saved with them.
  r = parent.regs;
  r.ok();
}

// INT 20h carries no exit code, so it ends the program like AH=00h, with code 0 and type 0.
void int20(Machine& m, Regs& r) { m.terminate(0, 0, r); }

namespace {

std::uint32_t ds_dx(const Regs& r) { return Memory::lin(r.ds, r.dx); }

// The length limit bounds the scan when a program passes a string without a terminating zero.
std::string path_at(Machine& m, std::uint32_t a) { return m.mem.asciiz(a, dos::kMaxPath + 48); }

// Stops the run with the message. WITH_AL is for functions known by AH whose subfunction is
// missing: AX=440Dh is then named in full, where AH alone would point at a function that does
// exist.
void unavailable(Machine& m, const Regs& r, bool with_al) {
  m.stop("INT 21h " + (with_al ? "AX=" + hex4(r.ax) : "AH=" + hex2(r.ah())) + "h is not available");
}

// ---------------------------------------------------------------- devices

bool device_of(const std::string& path, OpenFile::Kind& kind) {
  // AUX is treated as NUL: its reads give no bytes and its writes are accepted and dropped. For a
  // path that names no device KIND is left unset, so callers may read it only after a true result.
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

// ------------------------------------------------------------ file helpers

void give_handle(Machine& m, Regs& r, std::unique_ptr<OpenFile> f) {
  // The descriptor is noted first because F is empty after the move, and it must still be closed
  // when no entry can be made. From here on the descriptor belongs to this function: it ends up
  // behind a handle or closed.
  int fd = f->fd;
  OpenFile* entry = add_file(m, std::move(f));
  if (!entry) {
    if (fd >= 0) ::close(fd);
    r.fail(kErrTooManyFiles);
    return;
  }
  // Two tables can run full: the machine's list of open files above, and the process's own handle
  // table here. Both give the program the same error.
  int h = new_handle(m, entry);
  if (h < 0) {
    // Nobody refers to it: it goes again.
    for (auto& slot : m.files)
      if (slot.get() == entry) {
        if (slot->fd >= 0) ::close(slot->fd);
        slot.reset();
      }
    r.fail(kErrTooManyFiles);
    return;
  }
  r.ax = static_cast<std::uint16_t>(h);
  r.ok();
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
  // A file that was opened keeps the access mode the program asked for, which read_handle and
  // write_handle check later. One that was created can be both read and written, whatever MODE
  // says.
  f->mode = how == dos::Create::kExisting ? mode : 2;
  OpenFile::Kind kind;
  if (device_of(path, kind)) {
    f->kind = kind;
    f->dos_name = dos::device_word(path);
  } else {
    f->kind = OpenFile::Kind::kFile;
    f->fd = opened.fd;
    // The size at open time is what a directory search goes on showing while the program writes,
    // until a commit updates it; see as_listed.
    f->listed_size = opened.size;
    // The machine counts drives from 1 and the file entry from 0, so C: is 3 there and 2 here.
    f->drive = static_cast<std::uint8_t>(opened.path.drive - 1);
    f->dos_name = opened.path.dos;
  }
  give_handle(m, r, std::move(f));
}

// A read of the clock device: DOS's record of six bytes (days since 1980,
// minutes, hours, hundredths, seconds), as much of it as N asks for.
std::size_t clock_record(char* out, std::size_t n) {
  // Both dates are taken at midnight UTC, so their difference is a whole number of days with no
  // daylight saving in it. 2 January 1981 is day 367 (16Fh), stored low byte first as 6F 01.
  dos::DateTime t = dos::now();
  std::tm day{};
  day.tm_year = t.year - 1900;
  day.tm_mon = t.month - 1;
  day.tm_mday = t.day;
  std::tm epoch{};
  epoch.tm_year = 80;
  epoch.tm_mday = 1;
  long long days = (static_cast<long long>(timegm(&day)) - timegm(&epoch)) / 86400;
  const unsigned char rec[6] = {static_cast<unsigned char>(days & 0xFF), static_cast<unsigned char>((days >> 8) & 0xFF),
                                static_cast<unsigned char>(t.minute), static_cast<unsigned char>(t.hour), 0,
                                static_cast<unsigned char>(t.second)};
  // A shorter read gets the start of the record. No position is kept, so the next read starts
  // again at the day count.
  std::size_t k = std::min<std::size_t>(n, sizeof rec);
  std::memcpy(out, rec, k);
  return k;
}

// Collects the data in a buffer of its own and copies it to DS:DX only once the read has
// succeeded, so the error exits leave the program's memory as it was. A count of 0 in AX without
// carry means the end of the file.
void read_handle(Machine& m, Regs& r) {
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  std::uint32_t at = ds_dx(r);
  std::size_t n = r.cx;
  // At least one byte, so that the buffer has an address even when CX is 0.
  std::vector<char> buf(n ? n : 1);
  std::size_t got = 0;
  switch (f->kind) {
    case OpenFile::Kind::kConsole:
      if (f->raw) {  // the keys as they come: one at least, then what is waiting
        // The first key is waited for and later ones are taken only if already there. With CX = 10
        // and two keys typed ahead, the read returns 2 at once.
        while (got < n) {
          if (got > 0 && !console_key_ready(m)) break;
          int k = console_key(m, true);
          if (k < 0) break;
          buf[got++] = static_cast<char>(k);
        }
        break;
      } else {
        // The PSP from before the wait tells afterwards whether this call still belongs to the
        // same program. If it does not, R holds another context and neither AX nor the buffer may
        // be written.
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
      // The low three bits of the mode are the access: 0 read, 1 write, 2 both. The higher bits
      // concern sharing and must be masked off before comparing.
      if ((f->mode & 7) == 1) {
        r.fail(dos::kErrAccessDenied);
        return;
      }
      // The pointer stands before the first byte, where the host file cannot follow it, so the
      // read gives 0 bytes and does not use the host's old position.
      if (f->before_start) break;
      // One read: a file gives all there is, a pipe what it has.
      ssize_t k;
      // An interrupted call is repeated, as a signal is no end of file.
      do k = ::read(f->fd, buf.data(), n);
      while (k < 0 && errno == EINTR);
      got = k > 0 ? static_cast<std::size_t>(k) : 0;
      break;
    }
  }
  m.mem.put(at, buf.data(), got);
  // A program may read code over memory it has already run, an overlay for instance, so whoever
  // keeps code derived from that memory is told. The range runs from AT up to but not including AT
  // + GOT.
  if (got && m.code_changed) m.code_changed(at, at + static_cast<std::uint32_t>(got));
  r.ax = static_cast<std::uint16_t>(got);
  r.ok();
}

// The bytes are copied out of the program's memory first, then sent to whatever the handle stands
// for. AX answers with the count taken.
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
      // The printer is opened at the first write and kept in the file entry, so a program that
      // opens PRN and writes nothing starts no output.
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
        // The file is cut or extended at the current position: after a seek to 100, a file of 500
        // bytes becomes 100 long, and after a seek to 900 it grows to 900. Where there is no
        // position, as on a pipe, nothing is changed.
        off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
        if (pos >= 0 && ::ftruncate(f->fd, pos) != 0) {
          r.fail(dos::kErrAccessDenied);
          return;
        }
        f->written = true;
        break;
      }
      std::size_t done = 0;
      // The host may take less than was asked for, so the rest is offered again from where it
      // stopped. An interrupted call counts as nothing written and is repeated.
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
  // Devices and the write of 0 bytes end here and report the whole count. Data written to a file
  // has returned above with its own count, which may be smaller.
  r.ax = r.cx;
  r.ok();
}

// Moves the pointer to a base plus the offset in CX:DX and answers with the new position in DX:AX.
// AL picks the base: 0 the start, 1 the current position, 2 the end.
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
  // Devices have no position; a seek succeeds and answers 0.
  if (f->kind != OpenFile::Kind::kFile) {
    r.ax = r.dx = 0;
    r.ok();
    return;
  }
  // The offset is signed for AL = 1 and 2 but unsigned from the start of the file. CX:DX =
  // FFFF:FFF0 means 16 bytes back in the first case and position 4294967280 in the second.
  std::int64_t off = static_cast<std::int32_t>((std::uint32_t(r.cx) << 16) | r.dx);
  if (r.al() == 0) off = static_cast<std::uint32_t>(off);
  std::int64_t base = 0;
  if (r.al() == 1) {
    // While the pointer stands before the start, the host's offset still has its old value, so the
    // position kept in the entry is the one to count from.
    base = f->before_start ? f->position : ::lseek(f->fd, 0, SEEK_CUR);
  } else if (r.al() == 2) {
    struct stat st;
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
  }
  // A negative base normally means that the host call failed. With before_start set it may be the
  // kept position, which is a valid base, so that case is let through.
  if (base < 0 && !f->before_start) {
    r.fail(errno == ESPIPE ? kErrBadHandle : kErrFunction);
    return;
  }
  std::int64_t pos = base + off;
  // On a file of 100 bytes, AL = 2 with an offset of -150 gives -50: the flag is set, the host's
  // offset stays, and the program reads FFFF:FFCE. A later seek to 0 or beyond clears the flag
  // again.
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

void ioctl(Machine& m, Regs& r) {
  // The subfunctions that take a drive, or nothing this machine has to look up, are answered
  // first. The rest take a handle in BX, and looking that up any earlier would reject a drive
  // number as a bad handle.
  std::uint8_t sub = r.al();
  if (sub == 0x08 || sub == 0x09) {  // by drive
    // BL counts from 1 for A:, and 0 stands for the current drive.
    int d = r.bl() ? r.bl() : dos::current_drive();
    if (!dos::drive_valid(d)) {
      r.fail(dos::kErrInvalidDrive);
      return;
    }
    if (sub == 0x08) r.ax = static_cast<std::uint16_t>(dos::drive_removable(d));
    else r.dx = 0;
    r.ok();
    return;
  }
  if (sub == 0x0E || sub == 0x0F) {  // one letter per drive
    // 0 says that the drive has just one letter, so there is no other one to switch to.
    r.set_al(0);
    r.ok();
    return;
  }
  if (sub == 0x0B) {
    r.ok();
    return;
  }
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  switch (sub) {
    case 0x00:
      r.dx = f->device_info();
      r.ax = r.dx;
      r.ok();
      return;
    case 0x01:  // of the bits a program may set, raw mode of the console counts
      // Bit 5 of DX is raw mode. It decides how read_handle later reads this console: key by key,
      // or as an edited line.
      if (f->kind == OpenFile::Kind::kConsole) f->raw = (r.dx & 0x20) != 0;
      r.ok();
      return;
    case 0x06: {
      bool ready = true;
      if (f->kind == OpenFile::Kind::kConsole) ready = console_key_ready(m);
      else if (f->kind == OpenFile::Kind::kFile) {
        struct stat st;
        // A regular file is ready until its position reaches its size. A pipe has no size to
        // compare with and counts as ready.
        off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
        ready = !(::fstat(f->fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= st.st_size);
      }
      r.set_al(ready ? 0xFF : 0);
      r.ok();
      return;
    }
    case 0x07:
      r.set_al(0xFF);
      r.ok();
      return;
    case 0x0A:
      // Zero in DX marks the handle as local, not one on a network drive.
      r.dx = 0;
      r.ok();
      return;
    default:
      unavailable(m, r, true);
      return;
  }
}

// --------------------------------------------------------------- find

void dos_time_date(long long mtime, std::uint16_t& time, std::uint16_t& date) {
  std::time_t t = static_cast<std::time_t>(mtime);
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {  // before DOS's epoch: its first day
    // Clearing the structure leaves January at midnight, and the day must be set to 1 because days
    // do not count from 0. The result is date 0021h and time 0.
    tm = std::tm{};
    tm.tm_mday = 1;
    year = 1980;
  }
  // Hours take the top 5 bits, minutes 6, and seconds 5 in steps of two. 13:45:30 becomes 6800h +
  // 05A0h + 0Fh = 6DAFh, and an odd second is rounded down.
  time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  // Seven bits hold the year since 1980, so years after 2107 are held at that one to keep them
  // from running out of the field. 9 March 2024 becomes 5800h + 60h + 9 = 5869h.
  date = static_cast<std::uint16_t>(((std::min(year, 2107) - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

constexpr std::size_t kMaxFinds = 512;  // searches a program may leave unfinished

// Writes one search result where the program has set its DTA. The first 21 bytes are reserved for
// DOS, and there the mark and the search's number are kept; find_next needs them unchanged to go
// on.
void fill_dta(Machine& m, std::uint32_t id, const dos::FindData& d) {
  std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(m.dta >> 16), static_cast<std::uint16_t>(m.dta));
  m.mem.setb(a, 0xFE);  // marks the search as one of ours
  // The number is split into two words, low one first, and find_next joins them again.
  m.mem.setw(a + 1, id & 0xFFFF);
  m.mem.setw(a + 3, id >> 16);
  m.mem.setb(a + 0x15, d.attr);
  std::uint16_t t, dt;
  dos_time_date(d.mtime, t, dt);
  m.mem.setw(a + 0x16, t);
  m.mem.setw(a + 0x18, dt);
  // The field has 32 bits; a larger file shows the greatest size that fits instead of a wrapped,
  // small one.
  std::uint32_t size = d.size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(d.size);
  m.mem.setw(a + 0x1A, size & 0xFFFF);
  m.mem.setw(a + 0x1C, size >> 16);
  // The whole field is cleared so that nothing of a longer name from the result before stays
  // behind the new one. Twelve characters, 8 + dot + 3, and the final zero fill it exactly.
  for (std::uint32_t i = 0; i < 13; ++i) m.mem.setb(a + 0x1E + i, 0);
  m.mem.put_asciiz(a + 0x1E, d.name.substr(0, 12));
}

// The canonical DOS path of the folder a search pattern looks in.
std::string folder_of(const std::string& pattern) {
  // The separator is looked for with Shift-JIS in mind, because the second byte of a two-byte
  // character can have the same value as a backslash.
  std::size_t sep = dos::sjis::last_separator(pattern);
  std::string dir = sep == std::string::npos ? "" : pattern.substr(0, sep + 1);
  if (sep == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') dir = pattern.substr(0, 2);
  std::string folder;
  // A folder needs a name to be resolved. "*.EXE" is looked up as ".", "C:*.EXE" as "C:.", the
  // current directory of that drive, and "C:\GAMES\*.EXE" as "C:\GAMES\".
  dos::true_name(dir.empty() ? "." : dir.back() == ':' ? dir + "." : dir, folder);
  return folder;
}

// A file a program has open and wrote to shows the size its directory entry
// has, that of its open or last commit, as on DOS.
void as_listed(Machine& m, const std::string& folder, dos::FindData& d) {
  if (d.attr & dos::kAttrDirectory) return;
  // A root such as "C:\" is three characters long and already ends in a backslash; longer folders
  // need one before the name.
  std::string full = folder + (folder.size() > 3 ? "\\" : "") + d.name;
  for (const auto& f : m.files)
    if (f && f->kind == OpenFile::Kind::kFile && f->written && f->dos_name == full) {
      d.size = f->listed_size;
      return;
    }
}

void find_first(Machine& m, Regs& r) {
  std::string pattern = path_at(m, ds_dx(r));
  auto attr = static_cast<std::uint8_t>(r.cx);
  // Only a request for the label alone ends here. The volume bit together with others goes on to
  // the normal search.
  if (attr == dos::kAttrVolume) {  // the drives of this machine carry no label
    r.fail(dos::kErrNoMoreFiles);
    return;
  }
  FindRecord rec;
  dos::FindData d;
  int e = dos::find_first(pattern, attr, rec.state, d);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
    return;
  }
  // The folder is resolved once and kept with the search, as a relative pattern would mean another
  // folder if the program changed its directory before asking for the next file.
  rec.folder = folder_of(pattern);
  as_listed(m, rec.folder, d);
  std::uint32_t id = m.next_find++;
  // Room is made before the new search is stored, so the table does not grow past its limit. A
  // search dropped this way answers the next AH=4Fh with "no more files".
  if (m.finds.size() >= kMaxFinds) m.finds.erase(m.finds.begin());
  m.finds[id] = std::move(rec);
  fill_dta(m, id, d);
  r.ax = 0;
  r.ok();
}

// The search is found through what fill_dta left in the DTA, not through a current search in the
// machine. A program can therefore run several at once, or nest them, by switching DTAs.
void find_next(Machine& m, Regs& r) {
  std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(m.dta >> 16), static_cast<std::uint16_t>(m.dta));
  std::uint32_t id = m.mem.w(a + 1) | (std::uint32_t(m.mem.w(a + 3)) << 16);
  // Without the mark the number is meaningless, and the call is answered as a finished search.
  auto it = m.mem.b(a) == 0xFE ? m.finds.find(id) : m.finds.end();
  dos::FindData d;
  if (it == m.finds.end() || dos::find_next(it->second.state, d) != 0) {
    // A search that has run out is forgotten at once, so its slot is free and asking again gives
    // the same answer.
    if (it != m.finds.end()) m.finds.erase(it);
    r.fail(dos::kErrNoMoreFiles);
    return;
  }
  as_listed(m, it->second.folder, d);
  fill_dta(m, id, d);
  r.ax = 0;
  r.ok();
}

// --------------------------------------------------------- attributes, time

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
    // The directory view is asked first, with hidden, system and directory entries included so
    // that none is missed. If it finds nothing, the attributes are put together from the resolved
    // path and the host's write permission.
    dos::FindState st;
    dos::FindData d;
    std::uint8_t attr = rp.is_dir ? dos::kAttrDirectory : dos::kAttrArchive;
    if (dos::find_first(rp.dos, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, st, d) == 0) attr = d.attr;
    else if (!rp.is_dir && ::access(rp.host.c_str(), W_OK) != 0) attr |= dos::kAttrReadOnly;
    r.cx = attr;
    r.ax = attr;
    r.ok();
    return;
  }
  if (r.al() != 1) {
    r.fail(kErrFunction);
    return;
  }
  // Whether something is a directory or a label cannot be changed through its attributes.
  if (r.cx & (dos::kAttrDirectory | dos::kAttrVolume)) {
    r.fail(dos::kErrAccessDenied);
    return;
  }
  struct stat st;
  if (!rp.is_dir && ::stat(rp.host.c_str(), &st) == 0) {
    // Read-only is the one attribute carried to the host. Setting it takes away every write bit
    // (0644 becomes 0444), and clearing it gives back the owner's alone (0444 becomes 0644). For
    // directories the call succeeds without a change.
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
  // Undoes the packing of dos_time_date. Date 5869h gives year 44 + 80 = 124, counted from 1900,
  // month index 2 for March and day 9.
  std::tm tm{};
  tm.tm_year = ((r.dx >> 9) & 0x7F) + 80;
  tm.tm_mon = ((r.dx >> 5) & 0x0F) - 1;
  tm.tm_mday = r.dx & 0x1F;
  tm.tm_hour = (r.cx >> 11) & 0x1F;
  tm.tm_min = (r.cx >> 5) & 0x3F;
  tm.tm_sec = (r.cx & 0x1F) * 2;
  // Leaves it to mktime to find out whether daylight saving applied on that date; a fixed value
  // could shift the time by an hour.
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

int weekday(int y, int m, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // Noon keeps the date from slipping to a neighbouring day if mktime adjusts the hour. mktime
  // then fills in the weekday, with 0 for Sunday as DOS counts it.
  tm.tm_hour = 12;
  std::mktime(&tm);
  return tm.tm_wday;
}

// -------------------------------------------------------------- country

constexpr std::uint16_t kCountryJapan = 81;
constexpr std::uint16_t kCodePage = 932;

void country_info(Machine& m, std::uint32_t a) {
  // The separators below are one-character strings, and the zeros written here are their
  // terminators. The caller must own all 34 bytes at A.
  for (std::uint32_t i = 0; i < 34; ++i) m.mem.setb(a + i, 0);
  m.mem.setw(a + 0, 2);        // date as year, month, day
  m.mem.put(a + 2, "\\", 1);   // the currency sign (the yen sign in code page 932)
  m.mem.put(a + 7, ",", 1);    // thousands
  m.mem.put(a + 9, ".", 1);    // decimals
  m.mem.put(a + 11, "-", 1);   // date
  m.mem.put(a + 13, ":", 1);   // time
  m.mem.setb(a + 15, 0);       // currency before the amount
  m.mem.setb(a + 16, 0);       // no decimals in amounts
  m.mem.setb(a + 17, 1);       // 24-hour clock
  m.mem.setw(a + 18, 0x0100);  // case map: the RETF stub
  m.mem.setw(a + 20, kBiosSeg);
  m.mem.put(a + 22, ",", 1);   // list separator
}

// Only ASCII letters are changed; bytes from 80h up belong to the Japanese code page and pass
// through.
unsigned char upper_byte(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

void extended_country(Machine& m, Regs& r) {
  std::uint32_t out = Memory::lin(r.es, r.di);
  switch (r.al()) {
    case 0x01: {
      if (r.cx < 5) {
        r.fail(kErrFunction);
        return;
      }
      // The answer is an information byte, a length word and the data: 38 bytes, made of two words
      // for country and code page and the 34 bytes of country_info, 41 in all. The high bytes not
      // set here are zero already.
      std::uint8_t tmp[41] = {};
      tmp[0] = 1;
      tmp[1] = 38;
      tmp[3] = kCountryJapan & 0xFF;
      tmp[5] = kCodePage & 0xFF;
      tmp[6] = kCodePage >> 8;
      // country_info writes to the machine's memory only, so it fills a scratch area in the DOS
      // data segment, and the result is copied from there behind the header.
      std::uint32_t scratch = Memory::lin(kDosDataSeg, 0x40);
      country_info(m, scratch);
      m.mem.get(scratch, tmp + 7, 34);
      // A smaller buffer gets the start of the answer, and CX tells how much was written.
      std::size_t n = std::min<std::size_t>(r.cx, sizeof tmp);
      m.mem.put(out, tmp, n);
      r.cx = static_cast<std::uint16_t>(n);
      r.ok();
      return;
    }
    case 0x07: {  // the DBCS table, preceded by its length
      std::uint32_t table = Memory::lin(kDosDataSeg, 0x10);
      // A length word of 6, then the ranges of lead bytes, 81h-9Fh and E0h-FCh, and a pair of
      // zeros as the end.
      const std::uint8_t t[] = {6, 0, 0x81, 0x9F, 0xE0, 0xFC, 0, 0};
      m.mem.put(table, t, sizeof t);
      // The program's buffer gets only 5 bytes: the information byte and the far address of the
      // table just written.
      m.mem.setb(out, 7);
      m.mem.setw(out + 1, 0x10);
      m.mem.setw(out + 3, kDosDataSeg);
      r.cx = 5;
      r.ok();
      return;
    }
    case 0x20:
      r.set_dl(upper_byte(r.dl()));
      r.ok();
      return;
    case 0x21:
    case 0x22: {
      std::uint32_t a = ds_dx(r);
      // AL = 21h takes its length from CX, AL = 22h runs to the terminating zero.
      std::size_t n = r.al() == 0x21 ? r.cx : m.mem.asciiz(a, 0xFFFF).size();
      for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t at = a + static_cast<std::uint32_t>(i);
        unsigned char c = m.mem.b(at);
        // A lead byte is skipped together with the byte after it, which may look like a small
        // letter. In 83 61 62 the 61 belongs to the character and stays, and only the 62 becomes
        // 42.
        if (dos::sjis::is_lead(c)) {
          ++i;
          continue;
        }
        m.mem.setb(at, upper_byte(c));
      }
      r.ok();
      return;
    }
    default:
      unavailable(m, r, true);
      return;
  }
}

// ----------------------------------------------------------------- EXEC

void exec(Machine& m, Regs& r) {
  // AL = 0 loads and runs a program, AL = 3 loads an overlay. A DOS child does not run inside this
  // function: it is loaded, the parent is put on the waiting list, and R is exchanged for the
  // child's registers. terminate() later does the reverse.
  if (r.al() != 0 && r.al() != 3) {
    unavailable(m, r, true);
    return;
  }
  std::string path = path_at(m, ds_dx(r));
  dos::ResolvedPath rp;
  int e = dos::resolve(path, rp);
  if (e != 0 || !rp.exists || rp.is_dir) {
    r.fail(e == 0 ? dos::kErrFileNotFound : dos::kErrPathNotFound);
    return;
  }
  // A batch file is the command processor's to run, not a program.
  if (rp.dos.size() > 4 && rp.dos.compare(rp.dos.size() - 4, 4, ".BAT") == 0) {
    r.fail(kErrBadFormat);
    return;
  }
  // For a program the block at ES:BX holds the environment segment, then far pointers to the
  // command tail and two FCBs, offset before segment. For an overlay it holds the load segment and
  // the relocation factor.
  std::uint32_t block = Memory::lin(r.es, r.bx);
  if (r.al() == 3) {  // an overlay into memory the program owns
    e = load_overlay(m, rp.host, m.mem.w(block), m.mem.w(block + 2));
    if (e != 0) r.fail(static_cast<std::uint16_t>(e));
    else r.ok();
    return;
  }
  std::uint32_t tail_at = Memory::lin(m.mem.w(block + 4), m.mem.w(block + 2));
  // The tail starts with its length byte, which is held at 126, what fits in the PSP beside that
  // byte and the final carriage return.
  std::size_t len = std::min<std::size_t>(m.mem.b(tail_at), 126);
  std::string tail(len, '\0');
  m.mem.get(tail_at + 1, tail.data(), len);
  // A tool of the package gives way to its stand-in here as on the command
  // line (tools=standins), and a host program runs through the machine.
  std::string standin = dos::standin_for(rp.dos);
  if (!standin.empty() || dos::program_kind(rp.host) == dos::ProgramKind::kHost) {
    int rc = exec_host(m, standin.empty() ? rp.host : standin, rp.dos, tail);
    if (rc < 0) {
      r.fail(dos::kErrFileNotFound);
      return;
    }
    // A host program has run to its end by now, so its exit code is stored at once for AH=4Dh, and
    // the caller keeps its registers and PSP.
    m.child_code = static_cast<std::uint8_t>(rc);
    m.child_type = 0;
    r.ok();
    return;
  }
  LoadRequest req;
  req.dos_path = rp.dos;
  req.host_path = rp.host;
  req.tail = tail;
  req.env_seg = m.mem.w(block);
  req.parent_psp = m.psp;
  req.fcbs_from_tail = false;
  m.mem.get(Memory::lin(m.mem.w(block + 8), m.mem.w(block + 6)), req.fcb1, 16);
  m.mem.get(Memory::lin(m.mem.w(block + 12), m.mem.w(block + 10)), req.fcb2, 16);
  Regs start;
  std::uint16_t child = 0;
  // The parent's stack is kept in its PSP, as DOS keeps it.
  m.mem.setw(Memory::lin(m.psp, 0x2E), r.sp);
  m.mem.setw(Memory::lin(m.psp, 0x30), r.ss);
  // Nothing of the parent's state in the machine is switched until the load has succeeded, so on
  // an error the parent simply goes on with the code in AX.
  e = load_program(m, req, start, child);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(e));
    return;
  }
  // Everything terminate() needs to resume the parent. R still holds the registers of this very
  // call.
  Process parent;
  parent.psp = m.psp;
  parent.regs = r;
  parent.dta = m.dta;
  parent.name = m.program_name;
  m.waiting.push_back(parent);
  m.program_name = dos::sjis::last_separator(rp.dos) == std::string::npos
                       ? rp.dos
                       : rp.dos.substr(dos::sjis::last_separator(rp.dos) + 1);
  // Offset 2 of the child's PSP holds the segment where its memory ends, so the range reported
  // covers all of it, where an earlier program may have run.
  std::uint16_t top = m.mem.w(Memory::lin(child, 2));
  if (m.code_changed) m.code_changed(Memory::lin(child, 0), Memory::lin(top, 0));
  m.psp = child;
  // A new program's DTA is at offset 80h of its PSP. For a child at segment 1234h the packed value
  // is 12340080h.
  m.dta = (std::uint32_t(child) << 16) | 0x80;
  start.flags = r.flags & ~kCarry;
  // This is what starts the child: the CPU goes on with the registers left in R.
  r = start;
}

void set_handle_count(Machine& m, Regs& r) {
  // The table entries are bytes and 255 is the most the count may be; a larger request is cut to
  // that. The table only grows, so a smaller request succeeds without a change.
  int want = std::min<int>(r.bx, 255);
  int have = jft_size(m.mem, m.psp);
  if (want <= have) {
    r.ok();
    return;
  }
  std::uint16_t seg = 0, largest = 0;
  // The size is rounded up to paragraphs of 16 bytes: 40 handles take 3 paragraphs. The block
  // belongs to the process, so it is freed along with the rest when the process ends.
  int e = mcb_alloc(m.mem, static_cast<std::uint16_t>((want + 15) / 16), m.psp, seg, largest);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(e));
    return;
  }
  std::uint32_t old = jft_address(m.mem, m.psp), now = Memory::lin(seg, 0);
  // The open handles are copied while the PSP still points to the old table, and the new places
  // are marked free. Only then is the PSP switched over.
  for (int h = 0; h < want; ++h)
    m.mem.setb(now + static_cast<std::uint32_t>(h), h < have ? m.mem.b(old + static_cast<std::uint32_t>(h)) : kNoFile);
  std::uint32_t p = Memory::lin(m.psp, 0);
  // The PSP holds the table's size at 32h and its far address at 34h, offset first.
  m.mem.setw(p + 0x32, static_cast<std::uint16_t>(want));
  m.mem.setw(p + 0x34, 0);
  m.mem.setw(p + 0x36, seg);
  r.ok();
}

// Reports failure as FFFFh in AX and leaves carry alone, as this DOS function does. AX, BX, CX and
// DX are all overwritten on success.
void free_space(Regs& r) {
  int d = r.dl() ? r.dl() : dos::current_drive();
  struct statvfs vfs;
  if (!dos::drive_valid(d) || ::statvfs(dos::drive_root(d).c_str(), &vfs) != 0) {
    r.ax = 0xFFFF;
    return;
  }
  // 32 KB clusters of 512-byte sectors, at most what 16 bits count (2 GB),
  // as DOS reports a large disk.
  const unsigned long long cluster = 64 * 512;
  unsigned long long total = static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize / cluster;
  unsigned long long avail = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize / cluster;
  // 64 sectors of 512 bytes make a cluster of 32768 bytes. A disk of 1 GB (2^30 bytes) has 32768
  // of them, while one of 2 GB or more is held at 65535.
  r.ax = 64;
  r.cx = 512;
  r.dx = static_cast<std::uint16_t>(std::min<unsigned long long>(total, 0xFFFF));
  r.bx = static_cast<std::uint16_t>(std::min<unsigned long long>(avail, 0xFFFF));
}

void temp_file(Machine& m, Regs& r) {
  std::uint32_t a = ds_dx(r);
  std::string dir = path_at(m, a);
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    // The process number sets runs apart and the counter makes each try differ, across calls too.
    // Masked to 24 bits and padded to seven digits, the name has eight characters with its T and
    // so needs no shortening to 8.3.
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
    // The full path is written over the folder name the program passed, so its buffer must have
    // room for the added name.
    if (!(r.flags & kCarry)) m.mem.put_asciiz(a, path);
    // Another process may create the same name between the check above and the open. kNew refuses
    // an existing file, and the next name is tried.
    if ((r.flags & kCarry) && r.ax == kErrFileExists) continue;
    return;
  }
  r.fail(dos::kErrAccessDenied);
}

void extended_open(Machine& m, Regs& r) {
  std::string path = path_at(m, Memory::lin(r.ds, r.si));
  std::uint8_t mode = r.bl();
  // The low digit of DX says what to do if the file exists (0 fail, 1 open, 2 replace) and the
  // next digit what to do if it does not (0 fail, 1 create). 12h therefore replaces or creates.
  std::uint16_t action = r.dx;
  dos::ResolvedPath rp;
  OpenFile::Kind kind;
  // A device counts as existing, and its name is tested first so that it is not looked up as a
  // file.
  bool exists = device_of(path, kind) || (dos::resolve(path, rp) == 0 && rp.exists);
  std::uint16_t attr = r.cx;
  if (exists) {
    if ((action & 0x0F) == 0) {
      r.fail(kErrFileExists);
      return;
    }
    bool replace = (action & 0x0F) == 2;
    open_path(m, r, path, mode, replace ? dos::Create::kAlways : dos::Create::kExisting, attr);
    // CX tells what was done: 1 opened, 2 created, 3 replaced. It is set only on success, as after
    // an error the program's registers other than AX stay.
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

}  // namespace

// Runs a program of the host and waits for it. The DOS path goes in as argument 0, and the command
// tail is split into the others.
int exec_host(Machine& m, const std::string& host, const std::string& dos_path, const std::string& tail) {
  std::vector<std::string> argv{dos_path};
  std::string_view t = tail;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  // A command processor gets the line after /C whole, as it was typed.
  if (t.size() >= 2 && t[0] == '/' && (t[1] == 'C' || t[1] == 'c')) {
    // The tail " /C dir *.txt" gives "/C" and "dir *.txt", two arguments, with the blanks inside
    // the line kept.
    argv.push_back("/C");
    std::string_view line = t.substr(2);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    argv.emplace_back(line);
  } else {
    // Any other tail is split at blanks and tabs. A run of them counts as one, and quotes have no
    // special meaning.
    std::string cur;
    for (char c : t) {
      if (c == ' ' || c == '\t') {
        if (!cur.empty()) argv.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) argv.push_back(cur);
  }
  // Output still held back must appear before that of the child, which writes to the same
  // terminal.
  dos::con::flush();
  // If the program's handle 0 or 1 is a file, that file takes the place of the host's standard
  // input or output for the child to inherit. The originals are kept in SAVED and put back after
  // the run; -1 marks a handle that was not exchanged.
  int saved[2] = {-1, -1};
  for (int h = 0; h < 2; ++h) {
    OpenFile* f = file_of_handle(m, static_cast<unsigned>(h));
    if (f && f->kind == OpenFile::Kind::kFile && f->fd >= 0) {
      saved[h] = ::dup(h);
      ::dup2(f->fd, h);
    }
  }
  // The child starts in the DOS program's current directory, or in the root of the drive if that
  // has no place on the host.
  std::string cwd = dos::host_path(dos::current_path());
  int rc = dos::spawn(host, argv, cwd.empty() ? dos::drive_root(dos::current_drive()) : cwd);
  for (int h = 0; h < 2; ++h)
    if (saved[h] >= 0) {
      ::dup2(saved[h], h);
      ::close(saved[h]);
    }
  // The child may have left the terminal in another mode, so the console and the machine's own
  // settings are set up again.
  dos::con::init();
  if (m.terminal) m.terminal->apply();
  return rc & 0xFF;
}

namespace {

// Declared early because int21 comes before the definition.
void int21_body(Machine& m, Regs& r);

// Reads a key for AH=01h/07h/08h; false when Ctrl-C ended the program
// meanwhile (R then holds its parent's registers, or the run is over).
bool key_into_al(Machine& m, Regs& r, bool echo, bool check_break) {
  std::uint16_t psp = m.psp;
  int k = read_stdin_byte(m, echo, check_break, r);
  if (m.call_over(psp)) return false;
  r.set_al(k);
  return true;
}

}  // namespace

void int21(Machine& m, Regs& r) {
  std::uint16_t psp = m.psp;
  // Noted before the call, since the service may overwrite AX, or all of R when the program ends.
  // in_break is cleared for a similar reason: after the call it must speak of this call alone.
  std::uint8_t ah = r.ah();
  m.in_break = false;
  int21_body(m, r);
  // What AH=59h tells: the error of the last handle or file function.
  if (!m.call_over(psp) && ah >= 0x39 && ah != 0x4D && ah != 0x59)
    m.last_error = (r.flags & kCarry) ? r.ax : 0;
}

namespace {

// Picks the service by AH. The older functions answer in AL or other registers and leave carry
// alone; from 39h on most report through ok() and fail().
void int21_body(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00:
      m.terminate(0, 0, r);
      return;
    case 0x01:
      key_into_al(m, r, true, true);
      return;
    case 0x02: {
      char c = static_cast<char>(r.dl());
      write_stdout(m, std::string_view(&c, 1));
      r.set_al(r.dl());
      return;
    }
    case 0x06:
      if (r.dl() == 0xFF) {
        // This form does not wait for a key. Zero flag set means none was there; clear means AL
        // holds the result. Input redirected to a file is taken from the file and counts as ready.
        OpenFile* in = file_of_handle(m, 0);
        bool file = in && in->kind == OpenFile::Kind::kFile;
        if (file || console_key_ready(m)) {
          int k = file ? read_stdin_byte(m, false, false, r) : console_key(m, false);
          r.set_al(k < 0 ? 0 : k);
          r.set_flag(kZero, false);
        } else {
          r.set_al(0);
          r.set_flag(kZero, true);
        }
        return;
      } else {
        char c = static_cast<char>(r.dl());
        write_stdout(m, std::string_view(&c, 1));
        r.set_al(r.dl());
      }
      return;
    case 0x07:
      key_into_al(m, r, false, false);
      return;
    case 0x08:
      key_into_al(m, r, false, true);
      return;
    case 0x09: {
      std::uint32_t a = ds_dx(r);
      std::string s;
      // The limit of 64 KB ends the scan if no dollar sign follows.
      for (std::uint32_t i = 0; i < 0x10000; ++i) {
        char c = static_cast<char>(m.mem.b(a + i));
        if (c == '$') break;
        s += c;
      }
      write_stdout(m, s);
      r.set_al('$');
      return;
    }
    case 0x0A: {
      std::uint32_t a = ds_dx(r);
      std::uint8_t max = m.mem.b(a);
      if (max == 0) return;
      std::uint16_t psp = m.psp;
      // The size in the first byte includes the carriage return, so a 5 allows four characters.
      // For "abcd" the second byte becomes 4, the text starts at offset 2 and the return goes to
      // offset 6, outside the count.
      std::string line = buffered_input(m, max - 1u, r);
      if (m.call_over(psp)) return;
      m.mem.setb(a + 1, static_cast<std::uint8_t>(line.size()));
      m.mem.put(a + 2, line.data(), line.size());
      m.mem.setb(a + 2 + static_cast<std::uint32_t>(line.size()), 0x0D);
      return;
    }
    case 0x0B: {
      OpenFile* in = file_of_handle(m, 0);
      bool ready;
      if (in && in->kind == OpenFile::Kind::kFile) {
        struct stat st;
        off_t pos = ::lseek(in->fd, 0, SEEK_CUR);
        ready = !(::fstat(in->fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= st.st_size);
      } else {
        ready = !m.console_line.empty() || console_key_ready(m);
        // The status call is where DOS looks for Ctrl-C: a program that
        // polls it gets the break, not a key 03h left waiting.
        if (ready && m.console_line.empty() && !m.keys.empty() && m.keys.front() == 0x03) {
          ctrl_c_break(m, r, true);
          return;
        }
      }
      r.set_al(ready ? 0xFF : 0);
      return;
    }
    case 0x0C: {
      // Typed-ahead keys and the rest of an entered line are dropped first, so the input that
      // follows is a fresh one. Any other function number in AL gets the flush alone.
      m.keys.clear();
      m.console_line.clear();
      std::uint8_t then = r.al();
      if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
        // int21_body goes by AH, so the input function is put there for the second pass. AH is put
        // back afterwards unless the call is over, when R belongs to somebody else.
        r.set_ah(then);
        std::uint16_t psp = m.psp;
        int21_body(m, r);
        if (!m.call_over(psp)) r.set_ah(0x0C);
      }
      return;
    }
    case 0x0D:  // disk reset: every write is on the host already
      return;
    case 0x0E:
      // DOS counts A: as 0 here and the machine counts it as 1; AH=19h converts the other way.
      dos::set_current_drive(r.dl() + 1);
      r.set_al(dos::drive_count());
      return;
    case 0x19:
      r.set_al(dos::current_drive() - 1);
      return;
    case 0x1A:
      m.dta = (std::uint32_t(r.ds) << 16) | r.dx;
      return;
    case 0x1B:
    case 0x1C: {  // allocation information, the way AH=36h counts it
      // free_space works on a copy, because this call returns other registers: the free clusters
      // in BX must not reach the program, which gets the address of the media byte there.
      Regs q = r;
      q.set_dl(r.ah() == 0x1B ? 0 : r.dl());
      free_space(q);
      if (q.ax == 0xFFFF) {
        r.set_al(0xFF);
        return;
      }
      r.set_al(q.ax);            // sectors per cluster
      r.cx = q.cx;               // bytes per sector
      r.dx = q.dx;               // clusters
      m.mem.setb(Memory::lin(kDosDataSeg, 0x32), 0xF8);  // a fixed disk
      r.ds = kDosDataSeg;
      r.bx = 0x32;
      return;
    }
    case 0x25:
      // A vector is four bytes, offset before segment: that of INT 21h lies at 84h and 86h.
      m.mem.setw(r.al() * 4u, r.dx);
      m.mem.setw(r.al() * 4u + 2, r.ds);
      return;
    case 0x29: {
      std::uint32_t a = Memory::lin(r.ds, r.si);
      std::string text = m.mem.asciiz(a, 128);
      std::uint8_t fcb[12];
      std::uint32_t out = Memory::lin(r.es, r.di);
      // The drive and name bytes already in the FCB are read first, since the flags in AL can ask
      // for parts of them to be kept.
      m.mem.get(out, fcb, sizeof fcb);
      std::size_t pos = 0;
      r.set_al(parse_fcb_name(text, pos, r.al(), fcb));
      m.mem.put(out, fcb, sizeof fcb);
      // SI is left behind the parsed text, so that a program can parse the next name from there.
      r.si = static_cast<std::uint16_t>(r.si + pos);
      return;
    }
    case 0x2A: {
      dos::DateTime t = dos::now();
      r.cx = static_cast<std::uint16_t>(t.year);
      r.set_dh(t.month);
      r.set_dl(t.day);
      r.set_al(weekday(t.year, t.month, t.day));
      return;
    }
    case 0x2C: {
      dos::DateTime t = dos::now();
      r.set_ch(t.hour);
      r.set_cl(t.minute);
      r.set_dh(t.second);
      r.set_dl(0);
      return;
    }
    case 0x2E:
      m.verify = r.al() != 0;
      return;
    case 0x2F:
      r.es = static_cast<std::uint16_t>(m.dta >> 16);
      r.bx = static_cast<std::uint16_t>(m.dta);
      return;
    case 0x30:
      // The major version goes in AL and the minor in AH, the reverse of how the number reads.
      r.ax = 0x0005;  // 5.0
      r.bx = 0;
      r.cx = 0;
      return;
    case 0x33:
      switch (r.al()) {
        case 0x00: r.set_dl(m.break_check); return;
        case 0x01: m.break_check = r.dl() != 0; return;
        case 0x02: {
          bool old = m.break_check;
          m.break_check = r.dl() != 0;
          r.set_dl(old);
          return;
        }
        case 0x05: r.set_dl(3); return;  // started from C:
        case 0x06: r.bx = 0x0005; r.dx = 0; return;
        default: r.set_al(0xFF); return;
      }
    case 0x34:  // the InDOS flag: a byte that stays 0 (DOS is never busy when a program runs)
      r.es = kDosDataSeg;
      r.bx = 0x30;
      return;
    case 0x35:
      r.bx = m.mem.w(r.al() * 4u);
      r.es = m.mem.w(r.al() * 4u + 2);
      return;
    case 0x36:
      free_space(r);
      return;
    case 0x37:
      if (r.al() == 0) {
        r.set_dl('/');
        r.set_al(0);
      } else if (r.al() == 1) {
        r.set_al(0);
      } else {
        r.set_al(0xFF);
      }
      return;
    case 0x38:
      // DX = FFFFh asks to set the country, not to read it. That is accepted without effect, and
      // BX still answers with the one country there is.
      if (r.al() == 0 && r.dx != 0xFFFF) country_info(m, ds_dx(r));
      r.bx = kCountryJapan;
      r.ok();
      return;
    case 0x39:
    case 0x3A:
    case 0x3B: {
      std::string path = path_at(m, ds_dx(r));
      int e = r.ah() == 0x39 ? dos::make_directory(path)
              : r.ah() == 0x3A ? dos::remove_directory(path)
                               : dos::change_directory(path);
      if (r.ah() == 0x3B) e = dos::path_error(e);
      if (e) r.fail(static_cast<std::uint16_t>(e));
      else r.ok();
      return;
    }
    case 0x3C:
      open_path(m, r, path_at(m, ds_dx(r)), 2, dos::Create::kAlways, r.cx);
      return;
    case 0x3D:
      open_path(m, r, path_at(m, ds_dx(r)), r.al(), dos::Create::kExisting, 0);
      return;
    case 0x3E:
      if (!file_of_handle(m, r.bx)) {
        r.fail(kErrBadHandle);
        return;
      }
      close_handle(m, r.bx);
      r.ok();
      return;
    case 0x3F:
      read_handle(m, r);
      return;
    case 0x40:
      write_handle(m, r);
      return;
    case 0x41: {
      int e = dos::delete_file(path_at(m, ds_dx(r)));
      if (e) r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
      else r.ok();
      return;
    }
    case 0x42:
      seek_handle(m, r);
      return;
    case 0x43:
      attributes(m, r);
      return;
    case 0x44:
      ioctl(m, r);
      return;
    case 0x45: {
      OpenFile* f = file_of_handle(m, r.bx);
      if (!f) {
        r.fail(kErrBadHandle);
        return;
      }
      // The new handle refers to the same file entry, so both share one position and one mode.
      int h = new_handle(m, f);
      if (h < 0) r.fail(kErrTooManyFiles);
      else {
        r.ax = static_cast<std::uint16_t>(h);
        r.ok();
      }
      return;
    }
    case 0x46: {
      OpenFile* f = file_of_handle(m, r.bx);
      // CX is used below as an index into the handle table, so it must lie inside it.
      if (!f || r.cx >= jft_size(m.mem, m.psp)) {
        r.fail(kErrBadHandle);
        return;
      }
      // Has to be settled before the target is closed, or the call would close the very file it is
      // to duplicate.
      if (r.cx == r.bx) {
        r.ok();
        return;
      }
      if (file_of_handle(m, r.cx)) close_handle(m, r.cx);
      std::uint32_t jft = jft_address(m.mem, m.psp);
      // The handle number is chosen by the program, so new_handle cannot be used: the table byte
      // is copied by hand and the reference counted here. Without the count, closing one handle
      // would take the file from the other.
      m.mem.setb(jft + r.cx, m.mem.b(jft + r.bx));
      ++f->refs;
      r.ok();
      return;
    }
    case 0x47: {
      int d = r.dl() ? r.dl() : dos::current_drive();
      if (!dos::drive_valid(d)) {
        r.fail(dos::kErrInvalidDrive);
        return;
      }
      // The program's buffer is 64 bytes long: 63 characters and the final zero.
      m.mem.put_asciiz(Memory::lin(r.ds, r.si), dos::current_directory(d).substr(0, 63));
      r.ax = 0x0100;
      r.ok();
      return;
    }
    case 0x48: {
      std::uint16_t seg = 0, largest = 0;
      int e = mcb_alloc(m.mem, r.bx, m.psp, seg, largest);
      if (e) {
        r.fail(static_cast<std::uint16_t>(e));
        // Programs ask for FFFFh paragraphs on purpose to learn the largest free block from BX,
        // then ask again for that much.
        r.bx = largest;
      } else {
        r.ax = seg;
        r.ok();
      }
      return;
    }
    case 0x49: {
      int e = mcb_free(m.mem, r.es);
      if (e) r.fail(static_cast<std::uint16_t>(e));
      else r.ok();
      return;
    }
    case 0x4A: {
      std::uint16_t largest = 0;
      int e = mcb_resize(m.mem, r.es, r.bx, largest);
      if (e) {
        r.fail(static_cast<std::uint16_t>(e));
        r.bx = largest;
      } else {
        // When a program resizes its own main block, the end of memory in its PSP moves with it: a
        // PSP at 1000h resized to 200h paragraphs ends at 1200h.
        if (r.es == m.psp) m.mem.setw(Memory::lin(m.psp, 2), static_cast<std::uint16_t>(m.psp + r.bx));
        r.ok();
      }
      return;
    }
    case 0x4B:
      exec(m, r);
      return;
    case 0x4C:
      m.terminate(r.al(), 0, r);
      return;
    case 0x4D:
      // The type goes in AH and the code in AL, so a child stopped by Ctrl-C reads as 0100h. The
      // answer is given once; a second call gets 0.
      r.ax = static_cast<std::uint16_t>((m.child_type << 8) | m.child_code);
      m.child_code = m.child_type = 0;
      r.ok();
      return;
    case 0x4E:
      find_first(m, r);
      return;
    case 0x4F:
      find_next(m, r);
      return;
    case 0x50:
      m.psp = r.bx;
      return;
    case 0x51:
    case 0x62:
      r.bx = m.psp;
      return;
    case 0x54:
      r.set_al(m.verify);
      return;
    case 0x56: {
      int e = dos::rename_file(path_at(m, ds_dx(r)), path_at(m, Memory::lin(r.es, r.di)));
      if (e) r.fail(static_cast<std::uint16_t>(e));
      else r.ok();
      return;
    }
    case 0x57:
      file_time(m, r);
      return;
    case 0x58:
      switch (r.al()) {
        case 0x00: r.ax = m.alloc_strategy; r.ok(); return;
        case 0x01: m.alloc_strategy = r.bl(); r.ok(); return;
        case 0x02: r.set_al(0); r.ok(); return;  // no upper memory
        case 0x03: r.ok(); return;
        default: r.fail(kErrFunction); return;
      }
    case 0x59:
      r.ax = m.last_error;
      r.bx = 0x0101;
      r.set_ch(1);
      return;
    case 0x5A:
      temp_file(m, r);
      return;
    case 0x5B:
      open_path(m, r, path_at(m, ds_dx(r)), 2, dos::Create::kNew, r.cx);
      return;
    case 0x60: {
      std::string name;
      int e = dos::true_name(path_at(m, Memory::lin(r.ds, r.si)), name);
      if (e) {
        r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
        return;
      }
      // 127 characters and the final zero fill the 128 bytes a program provides.
      m.mem.put_asciiz(Memory::lin(r.es, r.di), name.substr(0, 127));
      r.ok();
      return;
    }
    case 0x63:
      if (r.al() == 0) {
        r.ds = kDosDataSeg;
        r.si = 0;
        r.set_al(0);
      } else {
        r.set_al(0xFF);
      }
      return;
    case 0x65:
      extended_country(m, r);
      return;
    case 0x66:
      if (r.al() == 1) {
        r.bx = r.dx = kCodePage;
        r.ok();
      } else if (r.al() == 2) {
        r.ok();
      } else {
        r.fail(kErrFunction);
      }
      return;
    case 0x67:
      set_handle_count(m, r);
      return;
    case 0x68:
    case 0x6A: {
      OpenFile* f = file_of_handle(m, r.bx);
      if (!f) {
        r.fail(kErrBadHandle);
        return;
      }
      if (f->kind == OpenFile::Kind::kFile) {
        ::fsync(f->fd);
        struct stat st;
        // After a commit the directory entry shows the new size, so the size as_listed reports is
        // brought up to date.
        if (::fstat(f->fd, &st) == 0) f->listed_size = static_cast<unsigned long long>(st.st_size);
      }
      r.ok();
      return;
    }
    case 0x6C:
      extended_open(m, r);
      return;
    case 0x71:  // long file names: the answer of a DOS that has none
      // AX = 7100h with carry set is how programs recognise a DOS without these functions, and
      // they then fall back to the short-name calls.
      r.fail(0x7100);
      return;
    default:
      unavailable(m, r, false);
      return;
  }
}

}  // namespace

}  // namespace dosrun::detail
