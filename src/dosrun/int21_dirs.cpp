// INT 21h, directories and find: drives, current directories, the DTA and
// find-first on the machine's own 8.3 view, free space, true names.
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

constexpr std::size_t kMaxFinds = 512;  // searches a program may leave unfinished

void fill_dta(Machine& m, std::uint32_t id, const dos::FindData& d) {
  std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(m.dta >> 16), static_cast<std::uint16_t>(m.dta));
  m.mem.setb(a, 0xFE);  // marks the search as one of ours
  m.mem.setw(a + 1, id & 0xFFFF);
  m.mem.setw(a + 3, id >> 16);
  m.mem.setb(a + 0x15, d.attr);
  std::uint16_t t, dt;
  dos_time_date(d.mtime, t, dt);
  m.mem.setw(a + 0x16, t);
  m.mem.setw(a + 0x18, dt);
  std::uint32_t size = d.size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(d.size);
  m.mem.setw(a + 0x1A, size & 0xFFFF);
  m.mem.setw(a + 0x1C, size >> 16);
  for (std::uint32_t i = 0; i < 13; ++i) m.mem.setb(a + 0x1E + i, 0);
  m.mem.put_asciiz(a + 0x1E, d.name.substr(0, 12));
}

// The canonical DOS path of the folder a search pattern looks in.
std::string folder_of(const std::string& pattern) {
  std::size_t sep = dos::sjis::last_separator(pattern);
  std::string dir = sep == std::string::npos ? "" : pattern.substr(0, sep + 1);
  if (sep == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') dir = pattern.substr(0, 2);
  std::string folder;
  dos::true_name(dir.empty() ? "." : dir.back() == ':' ? dir + "." : dir, folder);
  return folder;
}

// A file a program has open and wrote to shows the size its directory entry
// has, that of its open or last commit, as on DOS.
void as_listed(Machine& m, const std::string& folder, dos::FindData& d) {
  if (d.attr & dos::kAttrDirectory) return;
  std::string full = folder + (folder.size() > 3 ? "\\" : "") + d.name;
  for (const auto& f : m.files)
    if (f && f->kind == OpenFile::Kind::kFile && f->written && f->dos_name == full) {
      d.size = f->listed_size;
      return;
    }
}

}  // namespace

void find_first(Machine& m, Regs& r) {
  std::string pattern = path_at(m, ds_dx(r));
  auto attr = static_cast<std::uint8_t>(r.cx);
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
  rec.folder = folder_of(pattern);
  as_listed(m, rec.folder, d);
  std::uint32_t id = m.next_find++;
  if (m.finds.size() >= kMaxFinds) m.finds.erase(m.finds.begin());
  m.finds[id] = std::move(rec);
  fill_dta(m, id, d);
  r.ax = 0;
  r.ok();
}

void find_next(Machine& m, Regs& r) {
  std::uint32_t a = Memory::lin(static_cast<std::uint16_t>(m.dta >> 16), static_cast<std::uint16_t>(m.dta));
  std::uint32_t id = m.mem.w(a + 1) | (std::uint32_t(m.mem.w(a + 3)) << 16);
  auto it = m.mem.b(a) == 0xFE ? m.finds.find(id) : m.finds.end();
  dos::FindData d;
  if (it == m.finds.end() || dos::find_next(it->second.state, d) != 0) {
    if (it != m.finds.end()) m.finds.erase(it);
    r.fail(dos::kErrNoMoreFiles);
    return;
  }
  as_listed(m, it->second.folder, d);
  fill_dta(m, id, d);
  r.ax = 0;
  r.ok();
}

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
  r.ax = 64;
  r.cx = 512;
  r.dx = static_cast<std::uint16_t>(std::min<unsigned long long>(total, 0xFFFF));
  r.bx = static_cast<std::uint16_t>(std::min<unsigned long long>(avail, 0xFFFF));
}

// ------------------------------------------------------------ the calls

void reset_disk(Machine&, Regs&) {  // 0Dh
  // Disk reset: every write is on the host already.
}

void select_drive(Machine&, Regs& r) {  // 0Eh
  dos::set_current_drive(r.dl() + 1);
  r.set_al(dos::drive_count());
}

void get_drive(Machine&, Regs& r) {  // 19h
  r.set_al(dos::current_drive() - 1);
}

void set_dta(Machine& m, Regs& r) {  // 1Ah
  m.dta = (std::uint32_t(r.ds) << 16) | r.dx;
}

void allocation_info(Machine& m, Regs& r) {  // 1Bh, 1Ch
  // Allocation information, the way AH=36h counts it.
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
}

void parse_name(Machine& m, Regs& r) {  // 29h
  std::uint32_t a = Memory::lin(r.ds, r.si);
  std::string text = m.mem.asciiz(a, 128);
  std::uint8_t fcb[12];
  std::uint32_t out = Memory::lin(r.es, r.di);
  m.mem.get(out, fcb, sizeof fcb);
  std::size_t pos = 0;
  r.set_al(parse_fcb_name(text, pos, r.al(), fcb));
  m.mem.put(out, fcb, sizeof fcb);
  r.si = static_cast<std::uint16_t>(r.si + pos);
}

void get_dta(Machine& m, Regs& r) {  // 2Fh
  r.es = static_cast<std::uint16_t>(m.dta >> 16);
  r.bx = static_cast<std::uint16_t>(m.dta);
}

void disk_free(Machine&, Regs& r) {  // 36h
  free_space(r);
}

void directory_call(Machine& m, Regs& r) {  // 39h, 3Ah, 3Bh
  std::string path = path_at(m, ds_dx(r));
  int e = r.ah() == 0x39 ? dos::make_directory(path)
          : r.ah() == 0x3A ? dos::remove_directory(path)
                           : dos::change_directory(path);
  if (r.ah() == 0x3B) e = dos::path_error(e);
  if (e) r.fail(static_cast<std::uint16_t>(e));
  else r.ok();
}

void get_directory(Machine& m, Regs& r) {  // 47h
  int d = r.dl() ? r.dl() : dos::current_drive();
  if (!dos::drive_valid(d)) {
    r.fail(dos::kErrInvalidDrive);
    return;
  }
  m.mem.put_asciiz(Memory::lin(r.ds, r.si), dos::current_directory(d).substr(0, 63));
  r.ax = 0x0100;
  r.ok();
}

void true_name_call(Machine& m, Regs& r) {  // 60h
  std::string name;
  int e = dos::true_name(path_at(m, Memory::lin(r.ds, r.si)), name);
  if (e) {
    r.fail(static_cast<std::uint16_t>(dos::path_error(e)));
    return;
  }
  m.mem.put_asciiz(Memory::lin(r.es, r.di), name.substr(0, 127));
  r.ok();
}

}  // namespace dosrun::detail
