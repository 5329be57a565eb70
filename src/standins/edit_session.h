// One run of a host editor for an editor stand-in: the host editor found
// (never this stand-in itself), the line of the error jump read from
// ERR.TXT when the DOS command line gives none, each file handed over in a
// form the editor reads (a UTF-8 view where it cannot read Shift_JIS),
// the edits written back as Shift_JIS, backups as NAME.BAK under VORN's
// `back` setting, and the editor's own backup files taken away again.
// Whatever goes wrong is said on the terminal and waits for a key, so that
// VORN's screen does not paint over it.
#pragma once

#include <string>
#include <vector>

#include "editor_args.h"

namespace standin {

// VORN's settings the editors follow, from VORN.CFG (line 12 "back=",
// line 13 "jump="); the first start's values when the file is missing.
struct EditSettings {
  int back = 1;
  int jump = 0;
};
EditSettings read_edit_settings(const std::string& vorn_cfg_path);

// The line the error jump decides for SOURCE in the ERR.TXT at ERR_PATH
// (0 when there is none).
long error_line(const std::string& err_path, const std::string& source, bool last);

// Runs EDITOR_WORDS[0] (looked up on the host PATH) on REQ. NAME is the
// stand-in's DOS name for messages. Returns the stand-in's exit status.
int run_host_editor(const std::vector<std::string>& editor_words, EditRequest req, const char* name);

}  // namespace standin
