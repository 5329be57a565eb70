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

// A file without any write bit is read-only to every program of the machine,
// root included (who may write it on the host): DOS refuses to write,
// truncate or delete it, and reads it as ever. One write bit, whoever's,
// is enough to write it where the host lets this process.
TEST(DosFiles, AReadOnlyFileIsNeitherWrittenNorDeletedByAnyone) {
  TempMachine m;
  struct Case {
    mode_t mode;
    bool read_only;
  } modes[] = {{0444, true}, {0400, true}, {0000, true}, {0644, false}, {0200, false}};
  for (const auto& c : modes) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    const std::string host = m.host("C/F.TXT");
    ::unlink(host.c_str());
    std::ofstream(host) << "kept";
    ASSERT_EQ(::chmod(host.c_str(), c.mode), 0);
    if (!c.read_only && ::access(host.c_str(), W_OK) != 0) continue;  // not ours to write at all
    EXPECT_EQ(dos::host_read_only(host), c.read_only);
    const int refused = c.read_only ? dos::kErrAccessDenied : 0;
    for (std::uint8_t access : {1, 2}) {
      dos::OpenedFile f;
      EXPECT_EQ(dos::open_file("C:\\F.TXT", Create::kExisting, access, 0, f), refused) << int(access);
      if (f.fd >= 0) ::close(f.fd);
    }
    dos::OpenedFile f;
    EXPECT_EQ(dos::open_file("C:\\F.TXT", Create::kAlways, 0, 0, f), refused);
    if (f.fd >= 0) ::close(f.fd);
    for (const char* mode : {"w", "a", "r+", "wb"}) {
      auto file = dos::File::open("C:\\F.TXT", mode);
      EXPECT_EQ(file == nullptr, c.read_only) << mode;
    }
    if (c.read_only) {
      std::ifstream in(host);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "kept");
      if (c.mode & 0444) {
        EXPECT_EQ(dos::open_file("C:\\F.TXT", Create::kExisting, 0, 0, f), 0);
        if (f.fd >= 0) ::close(f.fd);
        EXPECT_NE(dos::File::open("C:\\F.TXT", "r"), nullptr);
      }
    }
    EXPECT_EQ(dos::delete_file("C:\\F.TXT"), refused);
    EXPECT_EQ(::access(host.c_str(), F_OK) == 0, c.read_only);
  }
}

}  // namespace
