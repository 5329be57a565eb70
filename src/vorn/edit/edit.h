// Editing the sources: new source from a template, delete and print, the
// editor launch and the compile-error jump.
#pragma once

#include <cstdint>

#include "screenkit/screenkit.h"
#include "session/session.h"

namespace vorn {

// New source.
void create_new_source(Session& s);

// Delete and print.
KeyCode delete_selected(Session& s);
void print_selected(Session& s);

// Editor launch and error jump.
void edit_selected_source(Session& s);
void run_editor_in_source_dir(Session& s, const char* file, const char* second);
void edit_at_line(Session& s, const char* path, std::int16_t line);
void error_jump(Session& s);
void show_no_error_info(Session& s);

}  // namespace vorn
