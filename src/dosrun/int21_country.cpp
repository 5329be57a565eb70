// INT 21h, time and country: the clock, and Japan's country information, code
// page 932 and its double-byte table.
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

constexpr std::uint16_t kCountryJapan = 81;
constexpr std::uint16_t kCodePage = 932;

// mktime fills in tm_wday from the date, 0 for Sunday. Noon keeps a daylight saving shift of the
// host's zone from moving the result to a neighbouring day.
int weekday(int y, int m, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = 12;
  std::mktime(&tm);
  return tm.tm_wday;
}

// Fills 34 bytes at A, so the caller's buffer must have that much room. Clearing them first gives
// each one-character string below its closing zero.
void country_info(Machine& m, std::uint32_t a) {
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
  // A far pointer: the offset comes first, then the segment.
  m.mem.setw(a + 18, 0x0100);  // case map: the RETF stub
  m.mem.setw(a + 20, kBiosSeg);
  m.mem.put(a + 22, ",", 1);   // list separator
}

unsigned char upper_byte(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

void extended_country(Machine& m, Regs& r) {
  std::uint32_t out = Memory::lin(r.es, r.di);
  switch (r.al()) {
    case 0x01: {
      if (r.cx < 5) {
        r.fail(kErrFunction);
        return;
      }
      std::uint8_t tmp[41] = {};
      // The length word counts what follows it: country (2), code page (2) and the 34 bytes of
      // country_info, 38 in all. The high bytes of length and country stay zero from the
      // initialiser.
      tmp[0] = 1;
      tmp[1] = 38;
      tmp[3] = kCountryJapan & 0xFF;
      tmp[5] = kCodePage & 0xFF;
      tmp[6] = kCodePage >> 8;
      // country_info writes only to the machine's memory, so the block is built in the DOS data
      // segment and copied back from there.
      std::uint32_t scratch = Memory::lin(kDosDataSeg, 0x40);
      country_info(m, scratch);
      m.mem.get(scratch, tmp + 7, 34);
      // A short buffer gets a cut answer: CX=5 yields just the id, the length (still 38) and the
      // country.
      std::size_t n = std::min<std::size_t>(r.cx, sizeof tmp);
      m.mem.put(out, tmp, n);
      r.cx = static_cast<std::uint16_t>(n);
      r.ok();
      return;
    }
    case 0x07: {  // the DBCS table, preceded by its length
      std::uint32_t table = Memory::lin(kDosDataSeg, 0x10);
      // The leading word 6 counts two lead-byte ranges, 81h-9Fh and E0h-FCh, and the closing zero
      // pair.
      const std::uint8_t t[] = {6, 0, 0x81, 0x9F, 0xE0, 0xFC, 0, 0};
      m.mem.put(table, t, sizeof t);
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
      std::size_t n = r.al() == 0x21 ? r.cx : m.mem.asciiz(a, 0xFFFF).size();
      for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t at = a + static_cast<std::uint32_t>(i);
        unsigned char c = m.mem.b(at);
        // A trail byte can look like a small letter: in 83h 61h, changing 61h to 41h would make
        // another character, so both bytes are passed over.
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

// ------------------------------------------------------------ the calls

void get_date(Machine&, Regs& r) {  // 2Ah
  dos::DateTime t = dos::now();
  r.cx = static_cast<std::uint16_t>(t.year);
  r.set_dh(t.month);
  r.set_dl(t.day);
  r.set_al(weekday(t.year, t.month, t.day));
}

void get_time(Machine&, Regs& r) {  // 2Ch
  dos::DateTime t = dos::now();
  r.set_ch(t.hour);
  r.set_cl(t.minute);
  r.set_dh(t.second);
  r.set_dl(0);
}

void country(Machine& m, Regs& r) {  // 38h
  // DX=FFFFh selects a country instead of naming a buffer, so nothing is written then.
  if (r.al() == 0 && r.dx != 0xFFFF) country_info(m, ds_dx(r));
  r.bx = kCountryJapan;
  r.ok();
}

void dbcs_table(Machine&, Regs& r) {  // 63h
  if (r.al() == 0) {
    r.ds = kDosDataSeg;
    r.si = 0;
    r.set_al(0);
  } else {
    r.set_al(0xFF);
  }
}

void code_page(Machine&, Regs& r) {  // 66h
  if (r.al() == 1) {
    r.bx = r.dx = kCodePage;
    r.ok();
  } else if (r.al() == 2) {
    // Any selection succeeds and changes nothing; AL=01h still answers 932.
    r.ok();
  } else {
    r.fail(kErrFunction);
  }
}

}  // namespace dosrun::detail
