// INT 21h: the DOS services, on the machine library. Paths, drives, current
// directories, the 8.3 view and find-first are the machine's own, so a DOS
// program sees exactly the files every other program of the machine sees.
// A function the machine does not provide ends the program with one line
// that names it. This file holds the table from AH to the function that
// serves it; the functions are in the files of their area (int21.h).
#include <array>
#include <cstdio>

#include "dosrun/int21.h"

namespace dosrun::detail {

std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

std::uint32_t ds_dx(const Regs& r) { return Memory::lin(r.ds, r.dx); }

std::string path_at(Machine& m, std::uint32_t a) { return m.mem.asciiz(a, dos::kMaxPath + 48); }

void unavailable(Machine& m, const Regs& r, bool with_al) {
  m.stop("INT 21h " + (with_al ? "AX=" + hex4(r.ax) : "AH=" + hex2(r.ah())) + "h is not available");
}

namespace {

using Service = void (*)(Machine&, Regs&);

struct Entry {
  std::uint8_t ah;
  Service serve;
};

constexpr Entry kServices[] = {
    {0x00, terminate_program},
    {0x01, read_key_echoed},
    {0x02, write_char},
    {0x06, direct_console},
    {0x07, read_key_direct},
    {0x08, read_key},
    {0x09, write_string},
    {0x0A, read_line},
    {0x0B, input_status},
    {0x0C, flush_and_read},
    {0x0D, reset_disk},
    {0x0E, select_drive},
    {0x19, get_drive},
    {0x1A, set_dta},
    {0x1B, allocation_info},
    {0x1C, allocation_info},
    {0x25, set_vector},
    {0x29, parse_name},
    {0x2A, get_date},
    {0x2C, get_time},
    {0x2E, set_verify},
    {0x2F, get_dta},
    {0x30, dos_version},
    {0x33, break_flag},
    {0x34, busy_flag},
    {0x35, get_vector},
    {0x36, disk_free},
    {0x37, switch_char},
    {0x38, country},
    {0x39, directory_call},
    {0x3A, directory_call},
    {0x3B, directory_call},
    {0x3C, create_file},
    {0x3D, open_file_call},
    {0x3E, close_file},
    {0x3F, read_handle},
    {0x40, write_handle},
    {0x41, delete_entry},
    {0x42, seek_handle},
    {0x43, attributes},
    {0x44, ioctl},
    {0x45, duplicate_handle},
    {0x46, force_duplicate_handle},
    {0x47, get_directory},
    {0x48, allocate},
    {0x49, free_block},
    {0x4A, resize_block},
    {0x4B, exec},
    {0x4C, exit_program},
    {0x4D, child_return_code},
    {0x4E, find_first},
    {0x4F, find_next},
    {0x50, set_psp},
    {0x51, get_psp},
    {0x54, get_verify},
    {0x56, rename_entry},
    {0x57, file_time},
    {0x58, allocation_strategy},
    {0x59, extended_error},
    {0x5A, temp_file},
    {0x5B, create_new},
    {0x60, true_name_call},
    {0x62, get_psp},
    {0x63, dbcs_table},
    {0x65, extended_country},
    {0x66, code_page},
    {0x67, set_handle_count},
    {0x68, commit},
    {0x6A, commit},
    {0x6C, extended_open},
    {0x71, long_names},
};

// By AH; a call without an entry is one the machine lacks.
const std::array<Service, 256>& services() {
  static const std::array<Service, 256> table = [] {
    std::array<Service, 256> t{};
    for (const Entry& e : kServices) t[e.ah] = e.serve;
    return t;
  }();
  return table;
}

}  // namespace

void serve_int21(Machine& m, Regs& r) {
  if (Service s = services()[r.ah()]) s(m, r);
  else unavailable(m, r, false);
}

void int21(Machine& m, Regs& r) {
  std::uint16_t psp = m.psp;
  std::uint8_t ah = r.ah();
  m.in_break = false;
  serve_int21(m, r);
  // What AH=59h tells: the error of the last handle or file function.
  if (!m.call_over(psp) && ah >= 0x39 && ah != 0x4D && ah != 0x59)
    m.last_error = (r.flags & kCarry) ? r.ax : 0;
}

}  // namespace dosrun::detail
