// The line store's capacity and the DOS-text reader, in-process.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pty_driver.h"
#include "viewer/viewer.h"

using namespace dirozo;

TEST(LineCapacity, RuleAndWhatTheBlockHolds) {
  struct Case {
    unsigned long long m;
    long capacity;
  } cases[] = {
      {0, 0},
      {9, 0},
      {10, 0},
      {6489, 0},   // (6479 / 80) - 80 = 0
      {6490, 1},
      {8000, 19},
      {518000, 6394},   // still the rule
      {600000, 7407},   // the rule would give 7419: held to 600000 / 81
      {4ull << 30, static_cast<long>((4ull << 30) / 81)},
  };
  for (const auto& c : cases) EXPECT_EQ(line_capacity(c.m), c.capacity) << c.m;
  // Whatever M is, the slots fit in the block.
  for (unsigned long long m = 0; m < 2000000; m += 997)
    EXPECT_LE(static_cast<unsigned long long>(line_capacity(m)) * kSlotSize, m) << m;
}

TEST(LineStore, AllocateAndRelease) {
  LineStore s;
  ASSERT_TRUE(allocate_store(s, 100000));
  EXPECT_EQ(s.capacity, line_capacity(100000));
  // The last slot is inside the block and writable.
  char* last = s.slot(s.capacity - 1);
  last[kSlotSize - 1] = 'x';
  EXPECT_LE(last + kSlotSize, s.block + s.block_size);
  release_store(s);
  EXPECT_EQ(s.block, nullptr);
  EXPECT_FALSE(allocate_store(s, 0));
}

namespace {

// The text rules one byte at a time, as a C runtime's text-mode stream and
// a fixed 80-byte line buffer would apply them.
std::vector<std::string> reference_pieces(const std::string& file) {
  std::string text;
  for (char c : file) {
    if (c == 0x1A) break;
    if (c == '\r') continue;
    text += c == '\0' ? ' ' : c;
  }
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == kPieceMax) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::vector<std::string> read_pieces(int fd) {
  PieceReader r(fd);
  std::vector<std::string> out;
  const char* p;
  std::size_t n;
  while (r.next(p, n)) out.emplace_back(p, n);
  return out;
}

std::vector<std::string> pieces_of_file(const std::string& bytes) {
  char templ[] = "/tmp/vorn-pieces-XXXXXX";
  const int fd = mkstemp(templ);
  EXPECT_GE(fd, 0);
  vt::write_file(templ, bytes);
  auto out = read_pieces(fd);
  close(fd);
  unlink(templ);
  return out;
}

// The pieces as the loader stores them in the slots (the bulk path).
std::vector<std::string> pieces_by_load(const std::string& bytes) {
  char templ[] = "/tmp/vorn-load-XXXXXX";
  const int fd = mkstemp(templ);
  EXPECT_GE(fd, 0);
  vt::write_file(templ, bytes);
  LineStore store;
  EXPECT_TRUE(allocate_store(store, 256ull << 20));
  {
    PieceReader reader(fd);
    load(store, reader);
  }
  close(fd);
  unlink(templ);
  std::vector<std::string> out;
  for (long i = 0; i < store.line_count; ++i) out.emplace_back(store.slot(i));
  release_store(store);
  return out;
}

std::string random_text(std::size_t size, unsigned seed, bool crlf, bool odd_bytes = true) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> len(0, 200), ch(0x20, 0x7E), rare(0, 400);
  std::string s;
  while (s.size() < size) {
    int n = len(gen);
    for (int i = 0; i < n; ++i) {
      int r = odd_bytes ? rare(gen) : 2;
      s += r == 0 ? '\0' : r == 1 ? '\r' : static_cast<char>(ch(gen));
    }
    s += crlf ? "\r\n" : "\n";
  }
  return s;
}

}  // namespace

TEST(PieceReader, SmallCases) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    V pieces;
  } cases[] = {
      {"empty", "", {}},
      {"crlf lines", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
      {"no final line feed", "ab\ncd", {"ab\n", "cd"}},
      {"ctrl-z ends the text", std::string("ab\ncd\x1a" "ef\n"), {"ab\n", "cd"}},
      {"nul stored as a blank", std::string("a\0b\n", 4), {"a b\n"}},
      {"lone cr dropped", "a\rb\n", {"ab\n"}},
      {"100 characters", std::string(100, 'x') + "\n", {std::string(79, 'x'), std::string(21, 'x') + "\n"}},
      {"79 characters", std::string(79, 'y') + "\n", {std::string(79, 'y'), "\n"}},
      {"78 characters", std::string(78, 'y') + "\n", {std::string(78, 'y') + "\n"}},
      {"no line feed at all", std::string(200, 'z'), {std::string(79, 'z'), std::string(79, 'z'), std::string(42, 'z')}},
      {"empty lines", "\n\n", {"\n", "\n"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pieces_of_file(c.bytes), c.pieces) << c.name;
    EXPECT_EQ(pieces_by_load(c.bytes), c.pieces) << c.name;
  }
}

std::string every_length(const char* end) {
  // Lines of every length around the piece and vector sizes, many times over.
  std::string s;
  while (s.size() < (2u << 20))
    for (int k = 0; k <= 170; ++k) s += std::string(static_cast<std::size_t>(k), static_cast<char>('a' + k % 26)) + end;
  return s;
}

std::string mixed_line_ends(std::size_t size) {
  // CR LF and bare LF lines side by side, and CR LF pairs cut by every
  // 64-byte block boundary.
  std::string s;
  for (int k = 0; s.size() < size; k = (k + 1) % 150)
    s += std::string(static_cast<std::size_t>(k), 'm') + (k % 3 ? "\r\n" : "\n");
  return s;
}

TEST(PieceReader, LargeFilesAcrossBlocksMatchTheByteRules) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"lf", random_text(3 << 20, 1, false)},
      {"every length", every_length("\n")},
      {"every length crlf", every_length("\r\n")},
      {"crlf only", random_text(3 << 20, 6, true, false)},
      {"mixed line ends", mixed_line_ends(3 << 20)},
      // A CR LF pair cut by the end of a window.
      {"pair across windows", std::string((1 << 20) - 1, 'p') + "\r\n" + random_text(1 << 20, 7, true, false)},
      {"crlf", random_text(3 << 20, 2, true)},
      // A block of nothing but CR bytes adds no text: reading goes on.
      {"cr block", std::string(3 << 20, '\r') + "after\n" + std::string(100, 'w')},
      // A Ctrl-Z far into the file.
      {"late ctrl-z", random_text(2 << 20, 3, true) + "\x1a" + random_text(1000, 4, false)},
      // Windows the rules change throughout: text as UTF-16 (a NUL after
      // every byte), lines ended by a bare CR, and plain text after a first
      // odd piece in the same window.
      {"utf-16 like", [] {
         std::string s;
         for (const char c : random_text(1 << 20, 8, false, false)) (s += c) += '\0';
         return s;
       }()},
      {"bare cr lines", [] {
         std::string s = random_text(2 << 20, 9, false, false);
         for (char& c : s) if (c == '\n') c = '\r';
         return s + "\n";
       }()},
      {"one odd piece then plain", std::string("a\0b\n") + random_text(3 << 20, 10, false, false)},
  };
  for (const auto& c : cases) {
    const auto want = reference_pieces(c.bytes);
    const auto got = pieces_of_file(c.bytes);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << c.name << " piece " << i;
    const auto stored = pieces_by_load(c.bytes);
    ASSERT_EQ(stored.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(stored[i], want[i]) << c.name << " slot " << i;
  }
}

TEST(PieceReader, ShortReadsFromAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string text = random_text(1 << 20, 5, true);
  std::thread writer([&] {
    // Odd-sized writes, so pieces and CR LF pairs are cut between reads.
    for (std::size_t i = 0; i < text.size(); i += 777) {
      const std::size_t n = std::min<std::size_t>(777, text.size() - i);
      EXPECT_EQ(write(fds[1], text.data() + i, n), static_cast<ssize_t>(n));
    }
    close(fds[1]);
  });
  const auto got = read_pieces(fds[0]);
  writer.join();
  close(fds[0]);
  EXPECT_EQ(got, reference_pieces(text));
}

TEST(Load, FileCutShortWhileLoadingEndsTheText) {
  // Another program truncates the file under the loader: the pieces read so
  // far stay, and the load ends instead of the program dying of a bus error.
  char templ[] = "/tmp/vorn-cut-XXXXXX";
  const int fd = mkstemp(templ);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "line " + std::to_string(i) + "\n";
  vt::write_file(templ, text);
  LineStore store;
  ASSERT_TRUE(allocate_store(store, 1ull << 30));
  {
    PieceReader reader(fd);
    const char* p;
    std::size_t n;
    ASSERT_TRUE(reader.next(p, n));  // the first window is mapped now
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    load(store, reader);
  }
  close(fd);
  unlink(templ);
  EXPECT_GT(store.line_count, 0);
  EXPECT_LT(store.line_count, 1000);
  EXPECT_STREQ(store.slot(0), "line 1\n");
  release_store(store);
}

TEST(PieceBound, CountLineFeedsMatchesAPlainCount) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> byte(0, 255);
  // Around the 16-byte blocks and the 255-block sums.
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 100000u}) {
    std::string s(n, '\0');
    for (auto& c : s) c = byte(gen) < 40 ? '\n' : static_cast<char>(byte(gen));
    EXPECT_EQ(count_line_feeds(s.data(), s.size()), static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')))
        << n;
  }
  const std::string all(5000, '\n');
  EXPECT_EQ(count_line_feeds(all.data(), all.size()), 5000u);
}

namespace {

bool fewer_than(const std::string& bytes, long limit) {
  char templ[] = "/tmp/vorn-bound-XXXXXX";
  const int fd = mkstemp(templ);
  EXPECT_GE(fd, 0);
  vt::write_file(templ, bytes);
  bool r;
  {
    PieceReader reader(fd);
    r = reader.fewer_pieces_than(limit);
  }
  close(fd);
  unlink(templ);
  return r;
}

}  // namespace

// The count behind the early first page: never below the real number of
// pieces, whatever the text rules drop; exact edges of the count, within a
// block and across the blocks it is read in (1 MiB), on several threads.
TEST(PieceBound, FewerPiecesThanAtItsEdges) {
  std::string lines78;  // 200 pieces of 79 bytes
  for (int i = 0; i < 200; ++i) lines78 += std::string(78, 'x') + "\n";
  std::string big;  // several blocks: 12 MiB of 1-byte lines
  big.assign(12u << 20, '\n');
  std::string full;  // 12 MiB of 78-character lines, one piece each
  while (full.size() < (12u << 20)) full += std::string(78, 'f') + "\n";
  const long full_lfs = static_cast<long>(std::count(full.begin(), full.end(), '\n'));
  // Lines of 79 to 400 bytes, so that lines cross the ends of blocks at
  // every length: each line C bytes before its line feed is C / 79 + 1.
  std::string crossing;
  long crossing_pieces = 0;
  for (int i = 0; crossing.size() < (5u << 20); ++i) {
    const int c = 79 + (i * 37) % 322;
    crossing += std::string(static_cast<std::size_t>(c), 'c') + "\n";
    crossing_pieces += c / 79 + 1;
  }
  // One line of 3 MiB across three block ends, and no line feed at the end.
  const std::string one_line(3u << 20, 'o');
  const long one_line_pieces = static_cast<long>((one_line.size() - 1) / 79 + 1);
  struct Case {
    const char* name;
    std::string bytes;
    long limit;
    bool fewer;
  } cases[] = {
      {"empty, limit 1", "", 1, true},
      {"bytes below the limit", "ab\ncd\n", 7, true},
      {"200 pieces, limit 199", lines78, 199, false},
      {"200 pieces, limit 200", lines78, 200, false},
      {"200 pieces, limit 201", lines78, 201, true},
      {"one long line, limit 13", std::string(1000, 'z'), 13, false},  // 13 pieces
      {"one long line, limit 14", std::string(1000, 'z'), 14, true},
      {"79 bytes and a line feed, limit 2", std::string(79, 'y') + "\n", 2, false},  // 2 pieces
      {"79 bytes and a line feed, limit 3", std::string(79, 'y') + "\n", 3, true},
      {"line feeds only, at the count", big, static_cast<long>(big.size()), false},
      {"line feeds only, one above", big, static_cast<long>(big.size()) + 1, true},
      // 100 pieces; the CR bytes count as text: the first line 100 bytes
      // before its line feed, 2 pieces, then 99.
      {"cr bytes, at the count", std::string(100, '\r') + std::string(100, '\n'), 101, false},
      {"cr bytes, above the count", std::string(100, '\r') + std::string(100, '\n'), 102, true},
      {"many blocks, one below the count", full, full_lfs - 1, false},
      {"many blocks, at the count", full, full_lfs, false},
      {"many blocks, one above", full, full_lfs + 1, true},
      {"lines across blocks, at the count", crossing, crossing_pieces, false},
      {"lines across blocks, one above", crossing, crossing_pieces + 1, true},
      {"a line across blocks, at the count", one_line, one_line_pieces, false},
      {"a line across blocks, one above", one_line, one_line_pieces + 1, true},
      // Settled early: the rest cannot hold that many.
      {"many blocks, far above", full, 10000000, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fewer_than(c.bytes, c.limit), c.fewer) << c.name;
    // Whatever it says, it never promises fewer pieces than there are.
    if (c.fewer) {
      EXPECT_LT(static_cast<long>(reference_pieces(c.bytes).size()), c.limit) << c.name;
    }
  }
  // A pipe cannot be told ahead.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    PieceReader reader(fds[0]);
    EXPECT_FALSE(reader.fewer_pieces_than(1000));
  }
  close(fds[0]);
  close(fds[1]);
}

// Loading in two steps (the first page, then the rest) stores what one load
// stores.
TEST(Load, InTwoStepsStoresTheSamePieces) {
  for (bool crlf : {false, true}) {
    const std::string text = random_text(3 << 20, 9, crlf);
    char templ[] = "/tmp/vorn-steps-XXXXXX";
    const int fd = mkstemp(templ);
    ASSERT_GE(fd, 0);
    vt::write_file(templ, text);
    LineStore store;
    ASSERT_TRUE(allocate_store(store, 1ull << 30));
    {
      PieceReader reader(fd);
      EXPECT_EQ(load_until(store, reader, 24), LoadStop::kLimit);
      EXPECT_EQ(store.line_count, 24);
      EXPECT_EQ(load_until(store, reader, store.capacity), LoadStop::kEnded);
    }
    close(fd);
    unlink(templ);
    const auto want = reference_pieces(text);
    ASSERT_EQ(static_cast<std::size_t>(store.line_count), want.size()) << crlf;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_STREQ(store.slot(static_cast<long>(i)), want[i].c_str()) << i;
    release_store(store);
  }
}

TEST(PieceBound, FileCutShortWhileCountingIsNoEarlyPage) {
  // Truncated after the reader took the file's size: counting its line
  // feeds meets missing pages; the answer is "cannot tell", not a crash, and
  // the load then ends where the file now ends.
  char templ[] = "/tmp/vorn-cutcount-XXXXXX";
  const int fd = mkstemp(templ);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; text.size() < (12u << 20); ++i) text += "line " + std::to_string(i) + "\n";
  vt::write_file(templ, text);
  LineStore store;
  ASSERT_TRUE(allocate_store(store, 1ull << 30));
  {
    PieceReader reader(fd);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    EXPECT_FALSE(fewer_pieces_than(reader, 10000000));
    load(store, reader);
  }
  close(fd);
  unlink(templ);
  EXPECT_GT(store.line_count, 0);
  EXPECT_LT(store.line_count, 1000);
  EXPECT_STREQ(store.slot(0), "line 0\n");
  release_store(store);
}
