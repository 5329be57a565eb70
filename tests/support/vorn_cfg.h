// VORN.CFG for a test: the sixteen CR LF lines VORN writes, in their fixed
// order. The defaults are a configured VORN on DOS/V (no PC-9801 sequence in
// the way of the screen) with its sources in C:\LSIC86\SOURCE; a test names
// only what it is about:
//   vt::VornCfg{.surc = "C:\\WORK", .cursor_index = 3}.text()
// The tests of the file format itself write their bytes by hand: there the
// bytes are the point.
#pragma once

#include <string>

namespace vt {

// Every field has its default written out: a designated initializer that
// leaves one out is then not taken for a mistake by the compiler.
struct VornCfg {
  std::string kisyu = "DOS/V";
  std::string surc = "C:\\LSIC86\\SOURCE";
  std::string exec = "C:\\LSIC86\\SOURCE\\EXEC";
  std::string edit = "SE3";
  std::string eop1 = "-T4 -C -L";
  std::string eop2 = "-T4 -C";
  std::string optn = "";
  int cursor_index = 1;
  int print_numbering = 0;
  int print_width = 0;
  std::string tool = "";
  int back = 1;
  int jump = 0;
  std::string cpop = "";
  std::string ldop = "";

  std::string text() const;
};

}  // namespace vt
