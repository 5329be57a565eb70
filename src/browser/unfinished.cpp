// Scaffolding while the parts are being written: weak definitions that are
// replaced by the real ones as each part lands. This file goes before release.
#include <cstdio>
#include <cstdlib>

#include "browser/browser.h"
#include "build/build.h"
#include "config/config.h"
#include "tools/tools.h"

// Gives the program something to link against: each function here has a single call of this macro
// as its body, which names the function on stderr and ends the process. Control therefore never
// comes back to a caller, and no Session is read or changed. std::abort runs no destructors and no
// atexit handlers, so cleanup that relies on them does not happen. The do/while (0) wrapper makes
// the two calls one statement that takes a semicolon.
#define VORN_UNFINISHED(name)                                   \
  do {                                                          \
    std::fprintf(stderr, "vorn: %s is not built yet\n", name);  \
    std::abort();                                               \
  } while (0)
// GCC/Clang attribute: at link time an ordinary definition of the same symbol wins over a weak one
// without a duplicate-symbol error. A static library member is not pulled in just to replace a
// weak definition that already satisfies the reference.
#define WEAK __attribute__((weak))

namespace vorn {
// The text passed to the macro is typed separately from the function's name, so a rename has to
// change both or the message names the wrong function.
WEAK void vorn_main(Session&) { VORN_UNFINISHED("vorn_main"); }
WEAK void main_loop(Session&) { VORN_UNFINISHED("main_loop"); }
WEAK void exit_path(Session&) { VORN_UNFINISHED("exit_path"); }
WEAK void build_drive_table(Session&) { VORN_UNFINISHED("build_drive_table"); }
WEAK void change_directory(Session&) { VORN_UNFINISHED("change_directory"); }
WEAK void run_shell(Session&) { VORN_UNFINISHED("run_shell"); }
WEAK void show_key_help(Session&) { VORN_UNFINISHED("show_key_help"); }
WEAK void run_command(Session&, const char*) { VORN_UNFINISHED("run_command"); }
WEAK void build_file_table(Session&) { VORN_UNFINISHED("build_file_table"); }
// No return statement is needed in the functions with a result: std::abort is declared noreturn,
// so the end of the body is never reached.
WEAK std::int16_t scan_pattern(Session&, const char*, std::int16_t) { VORN_UNFINISHED("scan_pattern"); }
WEAK void set_up_page(Session&) { VORN_UNFINISHED("set_up_page"); }
WEAK void draw_list_page(Session&, int, int) { VORN_UNFINISHED("draw_list_page"); }
WEAK KeyCode get_key_with_clock(Session&) { VORN_UNFINISHED("get_key_with_clock"); }
WEAK void select_command(Session&) { VORN_UNFINISHED("select_command"); }

WEAK void read_config(Session&) { VORN_UNFINISHED("read_config"); }
WEAK void write_config(Session&) { VORN_UNFINISHED("write_config"); }
WEAK void parse_config(Session&, const std::string&) { VORN_UNFINISHED("parse_config"); }
// The const belongs to the symbol: a definition taking a plain Session& would be a separate
// overload and leave this one in force.
WEAK std::string format_config(const Session&) { VORN_UNFINISHED("format_config"); }
WEAK void split_source_dir(Session&) { VORN_UNFINISHED("split_source_dir"); }
WEAK void split_exe_dir(Session&) { VORN_UNFINISHED("split_exe_dir"); }
WEAK std::int16_t show_config_menu(Session&, std::int16_t) { VORN_UNFINISHED("show_config_menu"); }
WEAK void edit_config(Session&) { VORN_UNFINISHED("edit_config"); }
WEAK void choose_machine_type(Session&) { VORN_UNFINISHED("choose_machine_type"); }
WEAK void choose_backup(Session&) { VORN_UNFINISHED("choose_backup"); }
WEAK void choose_error_jump(Session&) { VORN_UNFINISHED("choose_error_jump"); }
// Stops before either reference is written, so no caller goes on with unset values.
WEAK void choose_print_settings(Session&, std::int16_t&, std::int16_t&) { VORN_UNFINISHED("choose_print_settings"); }

WEAK void write_job_batch(Session&) { VORN_UNFINISHED("write_job_batch"); }
WEAK const char* exe_extension(const Session&) { VORN_UNFINISHED("exe_extension"); }
WEAK std::int16_t edit_preprocessor_options(Session&) { VORN_UNFINISHED("edit_preprocessor_options"); }
WEAK std::int16_t edit_linker_options(Session&) { VORN_UNFINISHED("edit_linker_options"); }
WEAK std::int16_t edit_run_arguments(Session&) { VORN_UNFINISHED("edit_run_arguments"); }
WEAK void write_makefile(Session&) { VORN_UNFINISHED("write_makefile"); }
WEAK const char* build_source_list(Session&, const char*, int) { VORN_UNFINISHED("build_source_list"); }
WEAK void run_other_tool(Session&) { VORN_UNFINISHED("run_other_tool"); }
WEAK void edit_compiler_file(Session&) { VORN_UNFINISHED("edit_compiler_file"); }

WEAK void create_new_source(Session&) { VORN_UNFINISHED("create_new_source"); }
// An ordinary function's return type is not part of its linker symbol, so the linker alone would
// not notice a replacement that returns something other than KeyCode.
WEAK KeyCode delete_selected(Session&) { VORN_UNFINISHED("delete_selected"); }
WEAK void print_selected(Session&) { VORN_UNFINISHED("print_selected"); }
WEAK void edit_selected_source(Session&) { VORN_UNFINISHED("edit_selected_source"); }
WEAK void run_editor_in_source_dir(Session&, const char*, const char*) { VORN_UNFINISHED("run_editor_in_source_dir"); }
// Parameter types must match exactly for a replacement to take effect: with int instead of
// std::int16_t for the last one, the symbol differs and calls to this signature still abort.
WEAK void edit_at_line(Session&, const char*, std::int16_t) { VORN_UNFINISHED("edit_at_line"); }
WEAK void error_jump(Session&) { VORN_UNFINISHED("error_jump"); }
WEAK void show_no_error_info(Session&) { VORN_UNFINISHED("show_no_error_info"); }
WEAK void list_user_functions(Session&) { VORN_UNFINISHED("list_user_functions"); }
WEAK void write_prototype_header(Session&, const char*, dos::File&) { VORN_UNFINISHED("write_prototype_header"); }
WEAK void search_reference(Session&) { VORN_UNFINISHED("search_reference"); }
}  // namespace vorn
