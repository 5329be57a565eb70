// Opening and creating files the DOS way, and the errors of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "machine/dos_files.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

using dos::Create;

TEST(DosFiles, AnOpenOrCreateAnswersAsDosDoes) {
  TempMachine m;
  m.mkdir("C/DIR");
  std::ofstream(m.host("C/OLD.TXT")) << "old";
  struct Case {
    const char* path;
    Create how;
    std::uint8_t access;
    int error;
  } cases[] = {
      {"C:\\OLD.TXT", Create::kExisting, 0, 0},
      {"C:\\OLD.TXT", Create::kExisting, 2, 0},  // the last access there is
      {"C:\\OLD.TXT", Create::kExisting, 3, dos::kErrBadAccess},  // one past it
      {"C:\\NONE.TXT", Create::kExisting, 0, dos::kErrFileNotFound},
      {"C:\\NO\\NONE.TXT", Create::kExisting, 0, dos::kErrPathNotFound},
      {"Q:\\NONE.TXT", Create::kAlways, 0, dos::kErrPathNotFound},  // no such drive: as DOS says it
      {"C:\\DIR", Create::kExisting, 0, dos::kErrAccessDenied},
      {"C:\\DIR", Create::kAlways, 0, dos::kErrAccessDenied},
      {"C:\\OLD.TXT", Create::kNew, 0, dos::kErrFileExists},
      {"C:\\NEW.TXT", Create::kNew, 0, 0},
  };
  for (const auto& c : cases) {
    dos::OpenedFile f;
    EXPECT_EQ(dos::open_file(c.path, c.how, c.access, 0, f), c.error) << c.path;
    EXPECT_EQ(f.fd >= 0, c.error == 0) << c.path;
    if (f.fd >= 0) ::close(f.fd);
  }
  // Create truncates; the size is the one at the open.
  dos::OpenedFile f;
  ASSERT_EQ(dos::open_file("C:\\OLD.TXT", Create::kExisting, 0, 0, f), 0);
  EXPECT_EQ(f.size, 3u);
  ::close(f.fd);
  ASSERT_EQ(dos::open_file("C:\\OLD.TXT", Create::kAlways, 0, 0, f), 0);
  EXPECT_EQ(f.size, 0u);
  EXPECT_EQ(f.path.dos, "C:\\OLD.TXT");
  ::close(f.fd);
}

TEST(DosFiles, ADeviceOpensNothingOnTheHostAndReadOnlyIsKept) {
  TempMachine m;
  dos::OpenedFile f;
  ASSERT_EQ(dos::open_file("C:\\ANY\\PRN.TXT", Create::kAlways, 0, 0, f), 0);
  EXPECT_EQ(f.device, dos::Device::kPrn);
  EXPECT_EQ(f.fd, -1);
  ASSERT_EQ(dos::open_file("C:\\RO.TXT", Create::kAlways, 0, dos::kAttrReadOnly, f), 0);
  ::close(f.fd);
  struct stat st;
  ASSERT_EQ(::stat(m.host("C/RO.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

}  // namespace
