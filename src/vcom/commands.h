// The table of internal commands and their handlers. A handler gets the text
// after the command word (starting at the delimiter, so "CD\X" gives "\X").
#pragma once

#include <string_view>

#include "vcom/parse.h"
#include "vcom/shell.h"

namespace vcom {

using Handler = void (*)(Shell& sh, const Io& io, std::string_view tail);

struct InternalCommand {
  const char* name;
  Handler handler;
};

// The handler of an internal command (NAME upper case), or null.
Handler find_internal(std::string_view name);

void cmd_cd(Shell&, const Io&, std::string_view);
void cmd_del(Shell&, const Io&, std::string_view);
void cmd_copy(Shell&, const Io&, std::string_view);
void cmd_type(Shell&, const Io&, std::string_view);
void cmd_echo(Shell&, const Io&, std::string_view);
void cmd_if(Shell&, const Io&, std::string_view);
void cmd_for(Shell&, const Io&, std::string_view);
void cmd_pause(Shell&, const Io&, std::string_view);
void cmd_cls(Shell&, const Io&, std::string_view);
void cmd_exit(Shell&, const Io&, std::string_view);
void cmd_rem(Shell&, const Io&, std::string_view);
void cmd_set(Shell&, const Io&, std::string_view);
void cmd_path(Shell&, const Io&, std::string_view);
void cmd_dir(Shell&, const Io&, std::string_view);
void cmd_md(Shell&, const Io&, std::string_view);
void cmd_rd(Shell&, const Io&, std::string_view);
void cmd_ren(Shell&, const Io&, std::string_view);
void cmd_ver(Shell&, const Io&, std::string_view);
void cmd_more(Shell&, const Io&, std::string_view);
void cmd_call(Shell&, const Io&, std::string_view);
void cmd_goto(Shell&, const Io&, std::string_view);
void cmd_shift(Shell&, const Io&, std::string_view);

// Outside programs: batch files and host executables found on the DOS PATH.
void run_external(Shell& sh, std::string_view text, const Io& io, bool called);

}  // namespace vcom
