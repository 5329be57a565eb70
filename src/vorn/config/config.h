// VORN.CFG and the Config record: reading, writing, the first start, and the
// configuration editor.
#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace vorn {

void read_config(Session& s);   // on a first start it ends VORN itself
void write_config(Session& s);  // ends VORN (status 1) when the file cannot be written

// The pure part of reading: fills the Config record (and machine_type) from
// the bytes of a VORN.CFG, as read_config does after opening the file.
void parse_config(Session& s, const std::string& file_bytes);
// The bytes write_config writes (before the LF -> CR LF of text mode).
std::string format_config(const Session& s);

// Splits surc/exec into their drive and directory parts.
void split_source_dir(Session& s);
void split_exe_dir(Session& s);

std::int16_t show_config_menu(Session& s, std::int16_t selection);
void edit_config(Session& s);
void choose_machine_type(Session& s);
void choose_backup(Session& s);
void choose_error_jump(Session& s);
void choose_print_settings(Session& s, std::int16_t& print_numbering, std::int16_t& print_width);

}  // namespace vorn
