// The machine state shared by every process of the machine: current drive
// and directories, seen across processes, robust against damage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

TEST(State, FreshMachineStartsAtTheRootOfC) {
  TempMachine m;
  EXPECT_EQ(dos::current_drive(), 3);
  EXPECT_EQ(dos::current_directory(), "");
  EXPECT_EQ(dos::current_path(), "C:\\");
}

TEST(State, ChangesOfAnotherProcessAreSeen) {
  TempMachine m;
  m.mkdir("C/LSIC86/BIN");
  m.mkdir("D/WORK");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child is a program of the same machine, as the command processor is.
    int rc = dos::change_directory("lsic86\\bin") | dos::change_directory("D:\\WORK") | dos::set_current_drive(4);
    _exit(rc == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dos::current_drive(), 4);
  EXPECT_EQ(dos::current_path(), "D:\\WORK");
  EXPECT_EQ(dos::current_directory(3), "LSIC86\\BIN");
  EXPECT_FALSE(std::filesystem::exists(m.host("state.cfg.tmp" + std::to_string(pid))));
}

TEST(State, DriveChangesAndErrors) {
  TempMachine m;
  m.mkdir("C/SUB");
  EXPECT_EQ(dos::set_current_drive(2), dos::kErrInvalidDrive);  // no B folder
  EXPECT_EQ(dos::set_current_drive(27), dos::kErrInvalidDrive);
  EXPECT_EQ(dos::change_directory("C:\\NONE"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::change_directory("Q:\\"), dos::kErrInvalidDrive);
  m.write("C/FILE.C", "");
  EXPECT_EQ(dos::change_directory("C:\\FILE.C"), dos::kErrPathNotFound);
  // A drive-qualified CD changes that drive's directory, not the current drive.
  EXPECT_EQ(dos::change_directory("D:\\"), 0);
  EXPECT_EQ(dos::change_directory("C:SUB"), 0);
  EXPECT_EQ(dos::current_path(), "C:\\SUB");
  EXPECT_EQ(dos::set_current_drive(1), 0);
  EXPECT_EQ(dos::current_path(), "A:\\");
  EXPECT_EQ(dos::current_directory(3), "SUB");
}

TEST(State, DrivesAndTheirKinds) {
  TempMachine m;
  EXPECT_EQ(dos::drive_count(), 26);
  struct { int drive; int removable; } cases[] = {{1, 0}, {2, 15}, {3, 1}, {4, 1}, {5, 15}, {0, 15}, {27, 15}};
  for (const auto& c : cases) EXPECT_EQ(dos::drive_removable(c.drive), c.removable) << c.drive;
  EXPECT_EQ(dos::drive_root(3), m.host("C"));
  EXPECT_EQ(dos::drive_root(5), "");
}

TEST(State, AVanishedDirectoryFallsBackToTheRoot) {
  TempMachine m;
  m.mkdir("C/GONE");
  ASSERT_EQ(dos::change_directory("C:\\GONE"), 0);
  std::filesystem::remove(m.host("C/GONE"));
  EXPECT_EQ(dos::current_path(), "C:\\");
  dos::ResolvedPath r;
  ASSERT_EQ(dos::resolve("X.C", r), 0);
  EXPECT_EQ(r.dos, "C:\\X.C");
}

TEST(State, DamagedStateFallsBackAndSaysSoOnce) {
  const char* damaged[] = {"drive=C\nC=..\\..\\ETC\n", "garbage\n", "drive=%\n", "drive=C\nC=NO-NEWLINE"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    TempMachine m;
    m.mkdir("C/SUB");
    ASSERT_EQ(dos::change_directory("C:\\SUB"), 0);
    m.write("state.cfg", text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dos::current_path(), "C:\\");
    EXPECT_EQ(dos::current_drive(), 3);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("damaged"), std::string::npos);
    EXPECT_EQ(said.find("damaged"), said.rfind("damaged"));  // said once
    // The next change writes a sound state again.
    ASSERT_EQ(dos::change_directory("C:\\SUB"), 0);
    EXPECT_EQ(dos::current_path(), "C:\\SUB");
  }
}

// A change to what the state already says writes nothing (the file keeps its
// inode and time); a real change, or a damaged or missing file, is written.
TEST(State, OnlyAChangeIsWritten) {
  TempMachine m;
  m.mkdir("C/SUB");
  ASSERT_EQ(dos::change_directory("C:\\SUB"), 0);
  const std::string path = m.host("state.cfg");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  struct Step {
    const char* name;
    int (*change)();
    bool written;
  } steps[] = {
      {"the same directory", [] { return dos::change_directory("C:\\SUB"); }, false},
      {"the same directory, relative", [] { return dos::change_directory("."); }, false},
      {"the current drive again", [] { return dos::set_current_drive(3); }, false},
      {"another directory", [] { return dos::change_directory("C:\\"); }, true},
      {"back", [] { return dos::change_directory("C:\\SUB"); }, true},
      {"another drive", [] { return dos::set_current_drive(4); }, true},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(s.change(), 0) << s.name;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0) << s.name;
    EXPECT_EQ(after.st_ino != before.st_ino, s.written) << s.name;
    before = after;
  }
  EXPECT_EQ(dos::current_path(), "D:\\");
  EXPECT_EQ(dos::current_directory(3), "SUB");
  // A damaged file is replaced even by a change to what it seemed to say.
  m.write("state.cfg", "garbage\n");
  testing::internal::CaptureStderr();
  ASSERT_EQ(dos::set_current_drive(3), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.read("state.cfg").find("garbage"), std::string::npos);
  // A missing one is made.
  std::filesystem::remove(path);
  ASSERT_EQ(dos::set_current_drive(3), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
}

// What a process read is used again only while the file is as it was read:
// a file that comes, goes or changes size, inode or time in between is read
// again at the next query, however soon.
TEST(State, AFileChangedBetweenQueriesIsReadAgain) {
  struct Change {
    const char* what;
    const char* before;  // nullptr: no file
    const char* after;   // nullptr: the file removed
    int drive;
    const char* dir_c;
  } changes[] = {
      {"a file where there was none", nullptr, "drive=D\nC=SUB\n", 4, "SUB"},
      {"the file removed", "drive=D\nC=SUB\n", nullptr, 3, ""},
      {"written over in place", "drive=C\nC=SUB\n", "drive=D\nC=SUB\n", 4, "SUB"},
      {"written over, another length", "drive=C\n", "drive=C\nC=SUB\n", 3, "SUB"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TempMachine m;
    m.mkdir("C/SUB");
    m.mkdir("D");
    if (c.before) m.write("state.cfg", c.before);
    dos::current_path();  // read (or found missing) once
    if (c.after) m.write("state.cfg", c.after);
    else std::filesystem::remove(m.host("state.cfg"));
    EXPECT_EQ(dos::current_drive(), c.drive);
    EXPECT_EQ(dos::current_directory(3), c.dir_c);
  }
}

}  // namespace
