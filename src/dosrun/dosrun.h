// DOS programs on the machine: a real 8086 program (.COM, or an MZ .EXE)
// runs on a CPU library's 16-bit core with this machine's DOS services
// under it: the same drives, current directories, 8.3 view and console that
// every other program of the machine sees. The command processor starts a
// DOS program through run() the way it starts a host program through
// dos::spawn.
//
// What the machine does not provide (a DOS service, a BIOS call, an
// instruction, a write to the text VRAM, a graphics mode) ends the program
// with one line naming it and exit code 255. Ctrl-C at the console ends a
// running program with the same code.
#pragma once

#include <string>

namespace dosrun {

// False when the build had no CPU library: DOS programs cannot run here.
bool available();

// One line that says how to get DOS programs running on a build without
// the CPU library (empty when available()).
const char* how_to_enable();

// Exit code of a program the machine had to stop (missing service, fault,
// Ctrl-C, a program it cannot load).
constexpr int kStopped = 255;

struct Launch {
  std::string dos_path;   // canonical DOS path of the program ("C:\TOOLS\X.EXE")
  std::string host_path;  // its host file
  std::string tail;       // the command tail as typed, after the program word
  int in_fd = -1;         // standard input redirected from this host fd (-1: the console)
  int out_fd = -1;        // standard output redirected to this host fd (-1: the console)
};

// Runs the program to its end; returns its exit code (0..255).
int run(const Launch& launch);

}  // namespace dosrun
