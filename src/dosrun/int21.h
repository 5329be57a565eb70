// INT 21h inside the runner: the table from AH to the one function that
// serves it (int21.cpp) and the files that hold them by area: files
// (int21_files.cpp), directories and find (int21_dirs.cpp), memory and
// processes (int21_process.cpp), console and devices (int21_console.cpp),
// time and country (int21_country.cpp). Each is a thin adaptor from the
// registers to the machine's DOS services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dosrun/internal.h"
#include "machine/dos_files.h"

namespace dosrun::detail {

// The call in R served through the table (AH=0Ch serves another by it).
void serve_int21(Machine& m, Regs& r);

// ------------------------------------------------------------- shared
std::uint32_t ds_dx(const Regs& r);
// The ASCIIZ path at A, as long as a DOS path may be (and some more).
std::string path_at(Machine& m, std::uint32_t a);
// Ends the program with the line that names the call it lacks.
void unavailable(Machine& m, const Regs& r, bool with_al);
// The kind of open file a device name gives; false for no device.
bool device_of(const std::string& path, OpenFile::Kind& kind);
// Opens (or creates) PATH into a new handle of the running program.
void open_path(Machine& m, Regs& r, const std::string& path, std::uint8_t mode, dos::Create how,
               std::uint16_t attr);
// A host time as DOS's packed time and date.
void dos_time_date(long long mtime, std::uint16_t& time, std::uint16_t& date);
// AH=36h's answer for the drive in DL.
void free_space(Regs& r);
// Reads a key for AH=01h/07h/08h; false when Ctrl-C ended the program or
// went to its handler meanwhile.
bool key_into_al(Machine& m, Regs& r, bool echo, bool check_break);

// ------------------------------------------------------------- files
void create_file(Machine& m, Regs& r);  // 3Ch
void open_file_call(Machine& m, Regs& r);  // 3Dh
void close_file(Machine& m, Regs& r);  // 3Eh
void read_handle(Machine& m, Regs& r);  // 3Fh
void write_handle(Machine& m, Regs& r);  // 40h
void delete_entry(Machine& m, Regs& r);  // 41h
void seek_handle(Machine& m, Regs& r);  // 42h
void attributes(Machine& m, Regs& r);  // 43h
void duplicate_handle(Machine& m, Regs& r);  // 45h
void force_duplicate_handle(Machine& m, Regs& r);  // 46h
void rename_entry(Machine& m, Regs& r);  // 56h
void file_time(Machine& m, Regs& r);  // 57h
void temp_file(Machine& m, Regs& r);  // 5Ah
void create_new(Machine& m, Regs& r);  // 5Bh
void set_handle_count(Machine& m, Regs& r);  // 67h
void commit(Machine& m, Regs& r);  // 68h, 6Ah
void extended_open(Machine& m, Regs& r);  // 6Ch
void long_names(Machine& m, Regs& r);  // 71h

// ---------------------------------------------- directories and find
void reset_disk(Machine& m, Regs& r);  // 0Dh
void select_drive(Machine& m, Regs& r);  // 0Eh
void get_drive(Machine& m, Regs& r);  // 19h
void set_dta(Machine& m, Regs& r);  // 1Ah
void allocation_info(Machine& m, Regs& r);  // 1Bh, 1Ch
void parse_name(Machine& m, Regs& r);  // 29h
void get_dta(Machine& m, Regs& r);  // 2Fh
void disk_free(Machine& m, Regs& r);  // 36h
void directory_call(Machine& m, Regs& r);  // 39h, 3Ah, 3Bh
void get_directory(Machine& m, Regs& r);  // 47h
void find_first(Machine& m, Regs& r);  // 4Eh
void find_next(Machine& m, Regs& r);  // 4Fh
void true_name_call(Machine& m, Regs& r);  // 60h

// ---------------------------------------------- memory and processes
void terminate_program(Machine& m, Regs& r);  // 00h
void set_vector(Machine& m, Regs& r);  // 25h
void set_verify(Machine& m, Regs& r);  // 2Eh
void dos_version(Machine& m, Regs& r);  // 30h
void break_flag(Machine& m, Regs& r);  // 33h
void busy_flag(Machine& m, Regs& r);  // 34h
void get_vector(Machine& m, Regs& r);  // 35h
void switch_char(Machine& m, Regs& r);  // 37h
void allocate(Machine& m, Regs& r);  // 48h
void free_block(Machine& m, Regs& r);  // 49h
void resize_block(Machine& m, Regs& r);  // 4Ah
void exec(Machine& m, Regs& r);  // 4Bh
void exit_program(Machine& m, Regs& r);  // 4Ch
void child_return_code(Machine& m, Regs& r);  // 4Dh
void set_psp(Machine& m, Regs& r);  // 50h
void get_psp(Machine& m, Regs& r);  // 51h, 62h
void get_verify(Machine& m, Regs& r);  // 54h
void allocation_strategy(Machine& m, Regs& r);  // 58h
void extended_error(Machine& m, Regs& r);  // 59h

// ----------------------------------------------- console and devices
void read_key_echoed(Machine& m, Regs& r);  // 01h
void write_char(Machine& m, Regs& r);  // 02h
void direct_console(Machine& m, Regs& r);  // 06h
void read_key_direct(Machine& m, Regs& r);  // 07h
void read_key(Machine& m, Regs& r);  // 08h
void write_string(Machine& m, Regs& r);  // 09h
void read_line(Machine& m, Regs& r);  // 0Ah
void input_status(Machine& m, Regs& r);  // 0Bh
void flush_and_read(Machine& m, Regs& r);  // 0Ch
void ioctl(Machine& m, Regs& r);  // 44h

// -------------------------------------------------- time and country
void get_date(Machine& m, Regs& r);  // 2Ah
void get_time(Machine& m, Regs& r);  // 2Ch
void country(Machine& m, Regs& r);  // 38h
void dbcs_table(Machine& m, Regs& r);  // 63h
void extended_country(Machine& m, Regs& r);  // 65h
void code_page(Machine& m, Regs& r);  // 66h

}  // namespace dosrun::detail
