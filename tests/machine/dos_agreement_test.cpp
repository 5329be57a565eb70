// The machine's answers where DOS programs rely on them: a directory is
// attribute 0x10 whatever the host lets this user do with it, and names are
// cut to 8.3 by the machine's own path rule.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

std::uint8_t attr_of(const std::string& pattern) {
  dos::FindState st;
  dos::FindData fd;
  if (dos::find_first(pattern, dos::kAttrDirectory, st, fd) != 0) return 0xFF;
  return fd.attr;
}

TEST(DirectoryAttribute, IsOnlyTheDirectoryBitEvenWhenNotWritable) {
  TempMachine m;
  m.mkdir("C/SRC/RO");
  m.mkdir("C/SRC/RW");
  std::string ro = m.host("C/SRC/RO");
  bool mounted = false;
  if (geteuid() == 0) {
    // Root writes any folder; only a read-only file system refuses it.
    mounted = ::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a read-only tmpfs for the test";
  } else {
    ::chmod(ro.c_str(), 0555);
  }
  ASSERT_NE(::access(ro.c_str(), W_OK), 0);
  EXPECT_EQ(attr_of("C:\\SRC\\RO"), dos::kAttrDirectory);
  EXPECT_EQ(attr_of("C:\\SRC\\RW"), dos::kAttrDirectory);
  dos::FindState st;
  dos::FindData fd;
  // In a listing with "." and "..", every directory is 0x10 too.
  for (int rc = dos::find_first("C:\\SRC\\RO\\*.*", dos::kAttrDirectory, st, fd); rc == 0; rc = dos::find_next(st, fd))
    EXPECT_EQ(fd.attr, dos::kAttrDirectory) << fd.name;
  if (mounted) ::umount2(ro.c_str(), MNT_DETACH);
  else ::chmod(ro.c_str(), 0755);
}

TEST(LongNames, ResolveCutsEachComponent) {
  TempMachine m;
  m.mkdir("C/LONGDIRE");
  m.write("C/LONGDIRE/LONGFILE.TXT", "x");
  m.write("C/longfilename.txt", "");  // invisible on the DOS side
  struct Case {
    const char* in;
    int rc;
    const char* dos;  // canonical DOS path when rc is 0
  } cases[] = {
      {"C:\\LONGDIRECTORY\\LONGFILENAME.TXT", 0, "C:\\LONGDIRE\\LONGFILE.TXT"},
      {"C:\\LONGDIRE\\LONGFILE.TXTX", 0, "C:\\LONGDIRE\\LONGFILE.TXT"},
      {"C:\\LONGDIR", 0, "C:\\LONGDIR"},       // 7: as it is (a new name)
      {"C:\\LONGDIRE", 0, "C:\\LONGDIRE"},     // 8
      {"C:\\LONGDIREC", 0, "C:\\LONGDIRE"},    // 9: cut
      {"C:\\A.TX", 0, "C:\\A.TX"},
      {"C:\\A.TXT", 0, "C:\\A.TXT"},
      {"C:\\A.TXTX", 0, "C:\\A.TXT"},
      {"C:\\A.B.C", dos::kErrPathNotFound, ""},
      {"C:\\LONGDIRE.X.Y\\A", dos::kErrPathNotFound, ""},
      // A double-byte character is never split: 9 bytes of kana cut to 8.
      {"C:\\\x83\x65\x83\x58\x83\x67\x83\x65X", 0, "C:\\\x83\x65\x83\x58\x83\x67\x83\x65"},
      {"C:\\X\x83\x65\x83\x58\x83\x67\x83\x65", 0, "C:\\X\x83\x65\x83\x58\x83\x67"},
  };
  for (const auto& c : cases) {
    dos::ResolvedPath rp;
    EXPECT_EQ(dos::resolve(c.in, rp), c.rc) << c.in;
    if (c.rc == 0) {
      EXPECT_EQ(rp.dos, c.dos) << c.in;
    }
  }
  dos::ResolvedPath rp;
  ASSERT_EQ(dos::resolve("C:\\LONGFILENAME.TXT", rp), 0);
  EXPECT_FALSE(rp.exists);  // LONGFILE.TXT is not there; the host's long name is not it
  // Find patterns are cut the same way.
  dos::FindState st;
  dos::FindData fd;
  ASSERT_EQ(dos::find_first("C:\\LONGDIRE\\LONGFILENAME.TXT", 0, st, fd), 0);
  EXPECT_EQ(fd.name, "LONGFILE.TXT");
}

}  // namespace
