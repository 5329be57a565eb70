// DOS files: text and binary mode, appending, write failures, the printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

// Collects what successive gets calls deliver until one returns null. SIZE includes the
// terminating NUL, so a piece holds at most SIZE - 1 characters; a line feed that fits stays in
// its piece.
std::vector<std::string> lines_of(dos::File& f, int size) {
  std::vector<std::string> out;
  std::vector<char> buf(static_cast<std::size_t>(size));
  while (f.gets(buf.data(), size)) out.emplace_back(buf.data());
  return out;
}

TEST(File, TextReadDropsCrAndStopsAtCtrlZ) {
  TempMachine m;
  // Every CR goes, even a doubled one, so "two\r\r\n" reads as "two\n". With a 6-byte buffer "long
  // line\n" splits after 5 characters into "long " and "line\n". Reading ends at 0x1A, though
  // "hidden" still follows in the host file.
  m.write("C/T.TXT", std::string("one\r\ntwo\r\r\nlong line\r\nend\x1Ahidden\r\n"));
  auto f = dos::File::open("C:\\t.txt", "r");
  ASSERT_TRUE(f);
  // fgets semantics: a line longer than the buffer comes in pieces.
  EXPECT_EQ(lines_of(*f, 6), (std::vector<std::string>{"one\n", "two\n", "long ", "line\n", "end"}));
  EXPECT_TRUE(f->eof());
  EXPECT_EQ(f->getc(), EOF);
  EXPECT_TRUE(f->close());
}

TEST(File, TextBlockReadsAgreeWithLineReads) {
  TempMachine m;
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "line " + std::to_string(i) + "\r\n";
  // The 0x1A stands in a literal of its own because the "a" of "after" is a hex digit and would be
  // taken into the escape.
  m.write("C/BIG.TXT", body + "\x1A" + "after the end\r\n");
  std::string expected;
  for (char c : body)
    if (c != '\r') expected += c;
  // The 20000 lines come to 228890 bytes, 208890 without the CRs. Pieces of 1 or 7 bytes cut lines
  // anywhere, 100000 needs at least three reads, and 1 << 20 is more than the whole text.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100000}, std::size_t{1} << 20}) {
    SCOPED_TRACE(piece);
    auto f = dos::File::open("C:\\BIG.TXT", "r");
    ASSERT_TRUE(f);
    std::string got;
    std::vector<char> buf(piece);
    while (std::size_t n = f->read(buf.data(), piece)) got.append(buf.data(), n);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(f->eof());
    EXPECT_FALSE(f->error());
  }
}

TEST(File, BinaryReadKeepsEveryByte) {
  TempMachine m;
  std::string bytes("a\r\n\x1A" "b", 5);
  m.write("C/B.BIN", bytes);
  auto f = dos::File::open("C:\\B.BIN", "rb");
  ASSERT_TRUE(f);
  char buf[16];
  EXPECT_EQ(f->read(buf, sizeof buf), 5u);
  EXPECT_EQ(std::string(buf, 5), bytes);
  EXPECT_TRUE(f->eof());
  // Seeking clears the end-of-file state. Offset 2 is the LF, since binary offsets count the CR at
  // 1.
  ASSERT_TRUE(f->seek(2));
  EXPECT_FALSE(f->eof());
  EXPECT_EQ(f->getc(), '\n');
}

TEST(File, TextWriteTurnsLfIntoCrLfAndNamesNewFilesUpperCase) {
  TempMachine m;
  auto f = dos::File::open("C:\\new.txt", "w");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->puts("a\nb"), 0);
  // The count is of the caller's characters: "x=42\n" gives 5, though its LF becomes two bytes in
  // the file. The write below likewise reports 2 for the 4 bytes it stores.
  EXPECT_EQ(f->printf("%s=%d\n", "x", 42), 5);
  EXPECT_EQ(f->write("\n\n", 2), 2u);
  EXPECT_TRUE(f->close());
  EXPECT_EQ(m.read("C/NEW.TXT"), "a\r\nbx=42\r\n\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(m.host("C/new.txt")));

  auto a = dos::File::open("C:\\NEW.TXT", "a");
  ASSERT_TRUE(a);
  a->puts("z\n");
  ASSERT_TRUE(a->close());
  EXPECT_EQ(m.read("C/NEW.TXT"), "a\r\nbx=42\r\n\r\n\r\nz\r\n");

  auto b = dos::File::open("C:\\NEW.TXT", "wb");
  ASSERT_TRUE(b);
  b->puts("raw\n");
  ASSERT_TRUE(b->close());
  EXPECT_EQ(m.read("C/NEW.TXT"), "raw\n");

  // Long formatted output goes out whole.
  auto l = dos::File::open("C:\\LONG.TXT", "wb");
  ASSERT_TRUE(l);
  std::string big(2000, 'q');
  EXPECT_EQ(l->printf("%s", big.c_str()), 2000);
  ASSERT_TRUE(l->close());
  EXPECT_EQ(m.read("C/LONG.TXT"), big);
}

TEST(File, OpenFailures) {
  TempMachine m;
  m.mkdir("C/DIR");
  // Each row fails for its own reason: no file to read, no folder, a directory in either mode, no
  // drive Q, a blank in the name, an unknown mode.
  struct { const char* path; const char* mode; } cases[] = {
      {"C:\\NONE.TXT", "r"}, {"C:\\NODIR\\X.TXT", "w"}, {"C:\\DIR", "r"}, {"C:\\DIR", "w"},
      {"Q:\\X.TXT", "w"},    {"C:\\A LONG.TXT", "w"},   {"C:\\X.TXT", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::File::open(c.path, c.mode), nullptr) << c.path << " " << c.mode;
}

TEST(File, CloseReportsAFailedWrite) {
  TempMachine m;
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this host";
  // Writes to /dev/full fail with no space left. The puts may only fill a buffer, so its result is
  // not checked; the failure has to show at close.
  std::filesystem::create_symlink("/dev/full", m.host("C/FULL.TXT"));
  auto f = dos::File::open("C:\\FULL.TXT", "w");
  ASSERT_TRUE(f);
  f->puts("data that cannot be kept\n");
  EXPECT_FALSE(f->close());
  EXPECT_TRUE(f->error());
}

TEST(Printer, AppendsToThePrinterFile) {
  TempMachine m("printer=file:OUT/PRN.TXT\n");
  m.mkdir("OUT");
  for (const char* text : {"page 1\r\n", "page 2\r\n"}) {
    auto p = dos::File::open_printer();
    ASSERT_TRUE(p);
    p->puts(text);
    EXPECT_TRUE(p->close());
  }
  EXPECT_EQ(m.read("OUT/PRN.TXT"), "page 1\r\npage 2\r\n");
}

TEST(Printer, FeedsThePrinterCommand) {
  TempMachine m;
  // A command line with a blank inside an argument would need a shell; the
  // printer command is split on blanks and started directly.
  std::string out = m.host("printed");
  m.write("machine.cfg", std::string("printer=command:") + CONSOLE_PROBE + " copy " + out + "\n");
  dos::open_machine(m.dir());
  auto p = dos::File::open_printer();
  ASSERT_TRUE(p);
  p->puts("line \"1\"; $(echo no)\n");
  EXPECT_TRUE(p->close());
  // The copy is read right after close, so close must not return before the command has taken all
  // its input and ended.
  EXPECT_EQ(m.read("printed"), "line \"1\"; $(echo no)\n");
}

TEST(File, DeviceNamesOpenDevices) {
  TempMachine m("printer=file:PRN.OUT\n");
  m.mkdir("C/DIR");
  // A device name counts whatever folder or extension goes with it, so no host file appears. The
  // folder itself must still exist, as the last check with C:\NONE shows.
  auto nul = dos::File::open("C:\\DIR\\NUL.TXT", "w");
  ASSERT_TRUE(nul);
  EXPECT_EQ(nul->puts("gone\n"), 0);
  EXPECT_TRUE(nul->close());
  EXPECT_FALSE(std::filesystem::exists(m.host("C/DIR/NUL.TXT")));
  auto empty = dos::File::open("nul", "r");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->getc(), EOF);
  auto prn = dos::File::open("C:\\PRN", "w");
  ASSERT_TRUE(prn);
  prn->puts("to paper\n");
  EXPECT_TRUE(prn->close());
  EXPECT_EQ(m.read("PRN.OUT"), "to paper\n");  // the printer stream is binary
  EXPECT_EQ(dos::File::open("C:\\NONE\\NUL", "w"), nullptr);
}

TEST(Printer, AFailingCommandIsReported) {
  TempMachine m("printer=command:/bin/false\n");
  auto p = dos::File::open_printer();
  ASSERT_TRUE(p);
  // A Linux pipe usually holds 65536 bytes, so 100000 cannot vanish into it unnoticed when the
  // command exits without reading.
  p->write(std::string(100000, 'x').data(), 100000);  // the reader is gone: no SIGPIPE death
  EXPECT_FALSE(p->close());
  TempMachine none("");
  EXPECT_EQ(dos::File::open_printer(), nullptr);
}

}  // namespace
