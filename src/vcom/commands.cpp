// The one table from command name to handler.
#include "vcom/commands.h"

#include <cstring>

namespace vcom {

namespace {

// Pairs each command word with its handler, and the lookup scans the rows in order. Aliases such
// as DEL and ERASE are separate rows sharing one handler, so a new alias needs only a row.
constexpr InternalCommand kCommands[] = {
    {"CALL", cmd_call},   {"CD", cmd_cd},         {"CHDIR", cmd_cd},   {"CLS", cmd_cls},
    {"COPY", cmd_copy},   {"DEL", cmd_del},       {"DIR", cmd_dir},    {"ECHO", cmd_echo},
    {"ERASE", cmd_del},   {"EXIT", cmd_exit},     {"FOR", cmd_for},    {"GOTO", cmd_goto},
    {"IF", cmd_if},
    {"MD", cmd_md},       {"MKDIR", cmd_md},      {"MORE", cmd_more},  {"PATH", cmd_path},
    {"PAUSE", cmd_pause},
    {"RD", cmd_rd},       {"REM", cmd_rem},       {"REN", cmd_ren},    {"RENAME", cmd_ren},
    {"RMDIR", cmd_rd},    {"SET", cmd_set},       {"SHIFT", cmd_shift}, {"TYPE", cmd_type},
    {"VER", cmd_ver},
};

}  // namespace

Handler find_internal(std::string_view name) {
  // Compares text, not pointers, and the whole word with case: "dir" or "DI" finds nothing.
  for (const auto& c : kCommands)
    if (name == c.name) return c.handler;
  return nullptr;
}

}  // namespace vcom
