// Find-first / find-next: the attribute mask, the 8.3 view, "." and "..",
// wildcard matching.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;
using machine_test::utf8;

namespace {

// Runs one search to its end and keeps the names in the order they are found. Any nonzero code
// stops the loop, so a missing folder and a pattern without a match both give an empty list; a
// test that must tell them apart calls find_first itself.
std::vector<std::string> names(const std::string& pattern, std::uint8_t mask) {
  std::vector<std::string> out;
  dos::FindState st;
  dos::FindData fd;
  for (int rc = dos::find_first(pattern, mask, st, fd); rc == 0; rc = dos::find_next(st, fd)) out.push_back(fd.name);
  return out;
}

// Each test starts from this tree, and the expected lists spell it out in full, so a file added
// here changes several of them.
class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    // The five bytes are checked later, as the size 5 and as the text that a rename carries along.
    m.write("C/SRC/prog.c", "12345");
    m.write("C/SRC/Util.C", "");
    m.write("C/SRC/makefile", "");
    // This name and the next two stay out of every result: a blank, a leading dot and a second dot
    // do not fit 8.3.
    m.write("C/SRC/a long name.c", "");
    m.write("C/SRC/.hidden", "");
    m.write("C/SRC/way.too.many", "");
    m.write("C/SRC/" + utf8(u8"テスト.c"), "");
    // The first character ends in byte 5Ch, the backslash, so DOS has no way to name this file.
    m.write("C/SRC/" + utf8(u8"ソフト.c"), "");
    m.write("C/SRC/HEAD.H", "");
    m.mkdir("C/SRC/Lib");
    m.write("C/TOP.C", "");
  }
  TempMachine m;
};

TEST_F(Find, SeesOnlyEightThreeNamesUpperCased) {
  // The order follows the bytes of the host names, not the upper-cased ones: "Util.C" (55h) comes
  // before "makefile" (6Dh) and "prog.c" (70h), though UTIL.C would sort after both.
  EXPECT_EQ(names("C:\\SRC\\*.*", 0), (std::vector<std::string>{"HEAD.H", "UTIL.C", "MAKEFILE", "PROG.C", "テスト.C"}));
}

TEST_F(Find, DotEntriesComeFirstInSubdirectoriesOnly) {
  // LIB stands where its host name "Lib" sorts, between "HEAD.H" and "Util.C"; directories are not
  // grouped apart from files.
  EXPECT_EQ(names("C:\\SRC\\*.*", dos::kAttrDirectory),
            (std::vector<std::string>{".", "..", "HEAD.H", "LIB", "UTIL.C", "MAKEFILE", "PROG.C", "テスト.C"}));
  EXPECT_EQ(names("C:\\*.*", dos::kAttrDirectory), (std::vector<std::string>{"SRC", "TOP.C"}));
}

TEST_F(Find, WildcardsMatchTheEightThreeForm) {
  struct { const char* pattern; std::vector<std::string> found; } cases[] = {
      {"C:\\SRC\\*.C", {"UTIL.C", "PROG.C", "テスト.C"}},
      {"C:\\SRC\\*.c", {"UTIL.C", "PROG.C", "テスト.C"}},
      {"C:\\SRC\\*", {"MAKEFILE"}},  // no extension
      {"C:\\SRC\\P*.?", {"PROG.C"}},
      {"C:\\SRC\\????.C", {"UTIL.C", "PROG.C"}},
      {"C:\\SRC\\PROG.C", {"PROG.C"}},
      {"C:\\SRC\\PR*G.C", {"PROG.C"}},  // DOS ignores what follows a "*"
      {"C:\\SRC\\*.Z", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.pattern, 0), c.found) << c.pattern;
}

TEST_F(Find, RelativePatternsUseTheCurrentDirectory) {
  // Without a leading backslash a pattern starts from this folder, with or without the drive
  // letter, and ".." climbs from it to the root, where TOP.C is.
  ASSERT_EQ(dos::change_directory("C:\\SRC"), 0);
  EXPECT_EQ(names("*.H", 0), (std::vector<std::string>{"HEAD.H"}));
  EXPECT_EQ(names("C:*.H", 0), (std::vector<std::string>{"HEAD.H"}));
  EXPECT_EQ(names("..\\*.C", 0), (std::vector<std::string>{"TOP.C"}));
}

TEST_F(Find, AttributesAndSizes) {
  chmod(m.host("C/SRC/HEAD.H").c_str(), 0444);
  dos::FindState st;
  dos::FindData fd;
  ASSERT_EQ(dos::find_first("C:\\SRC\\PROG.C", 0, st, fd), 0);
  EXPECT_EQ(fd.attr, dos::kAttrArchive);
  EXPECT_EQ(fd.size, 5u);
  EXPECT_GT(fd.mtime, 0);
  // A full name matches once, so going on with the same state must report the end.
  EXPECT_EQ(dos::find_next(st, fd), dos::kErrNoMoreFiles);
  ASSERT_EQ(dos::find_first("C:\\SRC\\LIB", dos::kAttrDirectory, st, fd), 0);
  // Compared as a whole value: a directory carries no archive bit.
  EXPECT_EQ(fd.attr, dos::kAttrDirectory);
  // Read-only for root too: a file without a write bit is read-only to DOS.
  ASSERT_EQ(dos::find_first("C:\\SRC\\HEAD.H", 0, st, fd), 0);
  EXPECT_EQ(fd.attr, dos::kAttrArchive | dos::kAttrReadOnly);
}

TEST_F(Find, MaskSelectsDirectoriesAndHidden) {
  // A directory is found only when the mask asks for directories.
  EXPECT_EQ(names("C:\\SRC\\LIB", 0), std::vector<std::string>{});
  // The additional hidden bit does not keep the directory from being found.
  EXPECT_EQ(names("C:\\SRC\\LIB", dos::kAttrDirectory | dos::kAttrHidden), std::vector<std::string>{"LIB"});
}

TEST_F(Find, Errors) {
  dos::FindState st;
  dos::FindData fd;
  // The three codes differ: the folder is missing, the folder is there but nothing matches, the
  // drive is missing.
  EXPECT_EQ(dos::find_first("C:\\NONE\\*.*", 0, st, fd), dos::kErrPathNotFound);
  EXPECT_EQ(dos::find_first("C:\\SRC\\*.Q", 0, st, fd), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::find_first("Q:\\*.*", 0, st, fd), dos::kErrInvalidDrive);
}

// The steps build on one another: each relies on the files and folders that the ones before it
// left behind, so their order matters.
TEST_F(Find, FileOperations) {
  EXPECT_EQ(dos::make_directory("C:\\SRC\\new"), 0);
  EXPECT_TRUE(dos::directory_exists("C:\\SRC\\NEW"));
  EXPECT_TRUE(std::filesystem::is_directory(m.host("C/SRC/NEW")));
  EXPECT_EQ(dos::make_directory("C:\\SRC\\NEW"), dos::kErrAccessDenied);
  // A rename may move a file to another folder, and the new host name is written in upper case.
  EXPECT_EQ(dos::rename_file("C:\\SRC\\PROG.C", "C:\\SRC\\NEW\\main.c"), 0);
  EXPECT_EQ(m.read("C/SRC/NEW/MAIN.C"), "12345");
  // An existing target is refused, not replaced, so MAIN.C is still in NEW for the steps below.
  EXPECT_EQ(dos::rename_file("C:\\SRC\\NEW\\MAIN.C", "C:\\SRC\\UTIL.C"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::remove_directory("C:\\SRC\\NEW"), dos::kErrAccessDenied);  // not empty
  EXPECT_EQ(dos::delete_file("C:\\SRC\\NEW\\MAIN.C"), 0);
  // The folder is there and only the file is gone; in the next line the folder itself is missing,
  // which gives the other code.
  EXPECT_EQ(dos::delete_file("C:\\SRC\\NEW\\MAIN.C"), dos::kErrFileNotFound);
  EXPECT_EQ(dos::delete_file("C:\\NONE\\MAIN.C"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::delete_file("C:\\SRC\\LIB"), dos::kErrAccessDenied);
  // Succeeds only now that MAIN.C has been deleted.
  EXPECT_EQ(dos::remove_directory("C:\\SRC\\NEW"), 0);
  EXPECT_FALSE(dos::directory_exists("C:\\SRC\\NEW"));
  EXPECT_TRUE(dos::file_exists("C:\\SRC\\UTIL.C"));
  EXPECT_FALSE(dos::file_exists("C:\\SRC\\LIB"));
}

struct Found {
  std::string name;
  std::uint8_t attr;
  bool operator==(const Found&) const = default;
};

// The listing belongs to the caller, so several calls can share one read of a folder. The flags go
// in with the first call only; find_next carries on from the state.
std::vector<Found> listed(const std::string& pattern, std::uint8_t mask, dos::DirListing& listing, unsigned flags) {
  std::vector<Found> out;
  dos::FindState st;
  dos::FindData fd;
  for (int rc = dos::find_first_listed(pattern, mask, listing, st, fd, flags); rc == 0; rc = dos::find_next(st, fd))
    out.push_back({fd.name, fd.attr});
  return out;
}

// The same walk through plain find_first, as the reference for listed().
std::vector<Found> found(const std::string& pattern, std::uint8_t mask) {
  std::vector<Found> out;
  dos::FindState st;
  dos::FindData fd;
  for (int rc = dos::find_first(pattern, mask, st, fd); rc == 0; rc = dos::find_next(st, fd))
    out.push_back({fd.name, fd.attr});
  return out;
}

// A listing read once serves every pattern of its folder with what
// find_first gives: the same names in the same order with the same
// attributes, whether or not sizes are wanted; a link is followed to what
// it names, a dangling one is left out.
TEST_F(Find, AListingGivesWhatFindFirstGives) {
  std::filesystem::create_directory_symlink(m.host("C/SRC/Lib"), m.host("C/SRC/TOLIB"));
  std::filesystem::create_symlink(m.host("C/SRC/prog.c"), m.host("C/SRC/TOPROG.C"));
  // The target is never created, so this link dangles.
  std::filesystem::create_symlink(m.host("C/SRC/gone.c"), m.host("C/SRC/GONE.C"));
  // A directory that "*.C" matches by name, so there the mask alone decides whether it is listed.
  m.mkdir("C/SRC/TOOLS.C");
  m.mkdir("C/SRC/RO");
  chmod(m.host("C/SRC/RO").c_str(), 0555);
  const std::uint8_t masks[] = {0, dos::kAttrDirectory, dos::kAttrReadOnly | dos::kAttrDirectory,
                                dos::kAttrDirectory | dos::kAttrHidden};
  const char* patterns[] = {"C:\\SRC\\*.*", "C:\\SRC\\*.C", "C:\\SRC\\*.H", "C:\\SRC\\T*", "C:\\SRC\\*.Z"};
  for (unsigned flags : {unsigned(dos::kFindFull), unsigned(dos::kFindKindOnly)}) {
    // One listing serves all 20 pairs of mask and pattern, so an earlier search must not narrow
    // what a later one finds.
    dos::DirListing listing;
    for (std::uint8_t mask : masks) {
      for (const char* p : patterns) {
        EXPECT_EQ(listed(p, mask, listing, flags), found(p, mask)) << p << " mask " << int(mask) << " flags " << flags;
      }
    }
  }
  chmod(m.host("C/SRC/RO").c_str(), 0755);
}

// The directory pattern of the file list looks only at directories: a file
// is still a match in its place (so that a full table is noticed where it
// was), but nothing about it is asked: no read-only bit, no size.
TEST_F(Find, FilesPassedOverByADirectoryScanAreNotExamined) {
  // Without a write bit find_first reports this file as read-only; the plain archive attribute
  // expected below shows that the bit was not looked up.
  chmod(m.host("C/SRC/HEAD.H").c_str(), 0444);
  dos::DirListing listing;
  const std::vector<Found> got =
      listed("C:\\SRC\\*.*", dos::kAttrReadOnly | dos::kAttrDirectory, listing, dos::kFindKindOnly | dos::kFindDirsExamined);
  EXPECT_EQ(got, (std::vector<Found>{{".", dos::kAttrDirectory},
                                     {"..", dos::kAttrDirectory},
                                     {"HEAD.H", dos::kAttrArchive},
                                     {"LIB", dos::kAttrDirectory},
                                     {"UTIL.C", dos::kAttrArchive},
                                     {"MAKEFILE", dos::kAttrArchive},
                                     {"PROG.C", dos::kAttrArchive},
                                     {"テスト.C", dos::kAttrArchive}}));
}

// One read for several patterns of a folder: a file made after the read is
// not seen until a pattern of another folder has been asked for.
TEST_F(Find, AListingIsReadAgainOnlyForAnotherFolder) {
  dos::DirListing listing;
  EXPECT_EQ(listed("C:\\SRC\\*.H", 0, listing, dos::kFindKindOnly), (std::vector<Found>{{"HEAD.H", dos::kAttrArchive}}));
  m.write("C/SRC/NEW.H", "");
  // Same folder, so the earlier read still answers and NEW.H is missing.
  EXPECT_EQ(listed("C:\\SRC\\*.H", 0, listing, dos::kFindKindOnly), (std::vector<Found>{{"HEAD.H", dos::kAttrArchive}}));
  // Asking for the root replaces what the listing holds, which makes the next search read SRC
  // afresh.
  EXPECT_EQ(listed("C:\\*.C", 0, listing, dos::kFindKindOnly), (std::vector<Found>{{"TOP.C", dos::kAttrArchive}}));
  EXPECT_EQ(listed("C:\\SRC\\*.H", 0, listing, dos::kFindKindOnly),
            (std::vector<Found>{{"HEAD.H", dos::kAttrArchive}, {"NEW.H", dos::kAttrArchive}}));
  dos::DirListing missing;
  dos::FindState st;
  dos::FindData fd;
  EXPECT_EQ(dos::find_first_listed("C:\\NONE\\*.*", 0, missing, st, fd), dos::kErrPathNotFound);
  // Asked again with the same listing, a folder that could not be read must fail the same way, not
  // pass for an empty one, which would give kErrNoMoreFiles.
  EXPECT_EQ(dos::find_first_listed("C:\\NONE\\*.C", 0, missing, st, fd), dos::kErrPathNotFound);
  EXPECT_EQ(dos::find_first_listed("Q:\\*.*", 0, missing, st, fd), dos::kErrInvalidDrive);
}

}  // namespace
