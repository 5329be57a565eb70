// The host editor as this stand-in's child. It owns the terminal until it
// ends: Ctrl-C and Ctrl-\ are its keys. An end signal (a hang-up, SIGTERM)
// that reaches the stand-in is handed on to it, and the stand-in waits for
// it to end (an editor that ignores the signal gets SIGHUP, then SIGKILL),
// so that no editor outlives the programs of the machine and what it saved
// is still written back.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct EditorRun {
  int status = 127;      // exit status; 127 when it could not be started, 128 + signal
  int end_signal = 0;    // the end signal that came while it ran, else 0
};

// LOCALE: when not empty, the editor's LC_ALL.
EditorRun run_editor_child(const std::string& path, const std::vector<std::string>& argv, const std::string& locale);

// An end signal came, while the editor ran or after it.
bool end_signal_came();

}  // namespace standin
