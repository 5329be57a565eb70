// Which names and paths may go into a command line: plain DOS names only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/build_text.h"

namespace {

// `as_path` picks the function under test: is_plain_dos_path when true, otherwise
// is_plain_dos_name.
struct NameCase {
  const char* text;
  bool as_path;
  bool plain;
};

TEST(PlainDosNames, NamesAndPaths) {
  const std::vector<NameCase> cases = {
      {"PROG", false, true},
      {"prog", false, true},
      {"A1_$~!#", false, true},
      {"\x83\x5C", false, true},        // a double-byte name with a 0x5C trail byte
      {"\xB1\xB2", false, true},        // half-width katakana
      {"", false, false},
      {"TOOLONGNM", false, false},
      {"PROG.EXE", false, false},       // no extension on the link screen
      {"P Q", false, false},
      {"P*", false, false},
      {"P?", false, false},
      {"P>Q", false, false},
      {"P|Q", false, false},
      {"P%Q", false, false},
      {"P\"Q", false, false},
      {"\x83", false, false},           // a lead byte without its trail byte
      {"C:\\EXE\\PROG.EXE", true, true},
      {"C:\\PROG.EXE", true, true},
      {"c:\\a\\b\\c.d", true, true},
      {"C:\\EXE\\\x83\x5C.EXE", true, true},
      {"C:\\", true, false},
      {"C:PROG.EXE", true, false},
      {"PROG.EXE", true, false},
      {"C:\\EXE\\", true, false},
      {"C:\\EXE\\\\P.EXE", true, false},
      {"C:\\..\\P.EXE", true, false},
      {"C:\\EXE\\*.*", true, false},
      {"C:\\EXE\\P.EXE>NUL", true, false},
      {"C:\\EXE\\PROG.EXEX", true, false},
      {"C:\\EXE\\A.B.C", true, false},
      {"1:\\P.EXE", true, false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.as_path) {
      EXPECT_EQ(vorn::build::is_plain_dos_path(c.text), c.plain);
    } else {
      EXPECT_EQ(vorn::build::is_plain_dos_name(c.text, false), c.plain);
    }
  }
  // With `true` an extension is allowed, but not one over three characters: EXE passes, EXEX does
  // not.
  EXPECT_TRUE(vorn::build::is_plain_dos_name("PROG.EXE", true));
  EXPECT_FALSE(vorn::build::is_plain_dos_name("PROG.EXEX", true));
}

TEST(PlainDosNames, DeviceNames) {
  // Case does not matter, and an extension does not turn a device into a file: PRN.MKF still
  // counts as PRN.
  for (const char* device : {"CON", "nul", "Prn", "AUX", "LPT1", "COM4", "CLOCK$", "PRN.MKF", "con.exe"}) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(vorn::build::is_device_name(device));
  }
  // The whole name must match: LPT and COM lack their digit, and COM5 is one past COM4.
  for (const char* name : {"CONS", "NU", "PRNT.MKF", "LPT", "COM", "COM5", "PROG", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(vorn::build::is_device_name(name));
  }
}

TEST(PlainDosNames, PathLists) {
  EXPECT_TRUE(vorn::build::is_plain_path_list("C:\\SRC\\MAIN.C C:\\SRC\\SUB.A86"));
  // A blank after the last path is accepted, while a list without a path is refused.
  EXPECT_TRUE(vorn::build::is_plain_path_list("C:\\SRC\\MAIN.C "));
  EXPECT_FALSE(vorn::build::is_plain_path_list(""));
  EXPECT_FALSE(vorn::build::is_plain_path_list("C:\\SRC\\MAIN.C >C:\\X"));
  EXPECT_FALSE(vorn::build::is_plain_path_list("C:\\SRC\\MAIN.C | DEL"));
}

TEST(PlainDosNames, LastBackslashSkipsTrailBytes) {
  const std::string path = "C:\\EXE\\\x83\x5C.EXE";
  // The lead byte is at 7 and its trail byte at 8, so the last real backslash is the one at 6. In
  // the root path the real backslash is at 2, before the start index 3, hence -1.
  EXPECT_EQ(vorn::build::last_backslash(path.data(), path.size(), 3), 6);
  const std::string root = "C:\\\x83\x5C.EXE";
  EXPECT_EQ(vorn::build::last_backslash(root.data(), root.size(), 3), -1);
}

TEST(Compose, RefusesWhatDoesNotFit) {
  // Eight characters and the NUL fill the nine bytes. One character more makes compose fail and
  // leave an empty string, not a shortened one.
  char buf[9];
  EXPECT_TRUE(vorn::build::compose(buf, 8, "%s%s", "ABCD", "EFGH"));
  EXPECT_STREQ(buf, "ABCDEFGH");
  EXPECT_FALSE(vorn::build::compose(buf, 8, "%s%s", "ABCD", "EFGHI"));
  EXPECT_STREQ(buf, "");
}

}  // namespace
