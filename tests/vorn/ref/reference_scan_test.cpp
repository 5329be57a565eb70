// The manual scan on its own: patterns and starting offsets, entries found
// by exact and contains search, what a collected entry holds, and the
// bounds (253 rows, 3200 pieces, a manual that ends early).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ref/reference_scan.h"

namespace {

using vorn::EntryAnswer;
using vorn::EntryRows;

// What one display was given, copied out of the shared EntryRows block, because a contains search
// collects its next entry through the same rows.
struct Shown {
  std::vector<std::string> rows;  // rows 1 to status_row - 1
  // In a contains search this tells that the manual goes on after the entry, not that another
  // match follows: the end-to-end test still sees the N key on vsprintf, its last match. An exact
  // search shows false even with more entries behind.
  bool continuing;
};

struct ScanRun {
  std::vector<Shown> shown;
  int entries_started = 0;
  // Counts the resumptions between displays: three displays with the manual ending after the last
  // give 2.
  int searching_again = 0;
};

// Scans MANUAL (bytes as on disk) from START for PATTERN; every display
// answers with ANSWERS in turn (then N).
ScanRun scan(const std::string& manual, const char* pattern, std::int16_t exact, long long start = 0,
         std::vector<EntryAnswer> answers = {}, bool skipping = false) {
  ScanRun run;
  // EntryRows works on this memory instead of owning any, so the block has to outlive rows.
  std::vector<char> block(vorn::kEntryRowsBytes, '\0');
  EntryRows rows(block.data());
  vorn::MemoryPieces pieces(manual, start);
  vorn::ManualScan io;
  io.read_piece = [&](char* buf, int size) { return pieces(buf, size); };
  // Both callbacks go to the same MemoryPieces, so a skip moves the position the next read starts
  // from. Without skipping, skip_to stays an empty function and the scan has to read every piece.
  if (skipping) io.skip_to = [&](const char* text, int size) { return pieces.skip_to(text, size); };
  io.show_entry = [&](EntryRows& r, int status_row, bool continuing) {
    Shown s{{}, continuing};
    // Rows count from 1 and the status row is left out, so a status row of 8 gives seven rows.
    for (int i = 1; i < status_row; ++i) s.rows.push_back(r.row(i));
    EXPECT_EQ(r.status_row(), status_row);
    EXPECT_STREQ(r.shown(status_row), continuing ? vorn::kContinuingStatus : vorn::kFinalStatus);
    run.shown.push_back(s);
    // Taken after the push, so the first display has n = 0 and gets answers[0]. Displays beyond
    // the list get kNext, which lets a contains search run to the end of the manual.
    const std::size_t n = run.shown.size() - 1;
    return n < answers.size() ? answers[n] : EntryAnswer::kNext;
  };
  io.entry_started = [&] { ++run.entries_started; };
  io.searching_again = [&] { ++run.searching_again; };
  vorn::scan_manual(io, rows, pattern, exact);
  return run;
}

// One entry in the manual's form, lines ending in CR LF.
std::string entry(const std::string& names, const std::vector<std::string>& description = {"    text\r\n"}) {
  // The four blanks before the names matter: an exact pattern begins with a blank and could not
  // match a name at the very start of a line. Description strings bring their own CR LF, and an
  // empty line closes the entry.
  std::string e = "【名前】\r\n    " + names + " - 説明\r\n【書式】\r\n    int f(void);\r\n【解説】\r\n";
  for (const std::string& d : description) e += d;
  return e + "\r\n";
}

// Page furniture, a footer and the header of the next page. It is dropped from an entry only after
// the name section.
const std::string kFooter = "                 - 12\r\n";
const std::string kHeader = "C-86 Reference Manual   13\r\n";

TEST(ReferencePattern, WordsBecomePatternsAndOffsets) {
  struct Case {
    const char* typed;
    const char* word_after;
    const char* pattern;
    std::int16_t exact;
    long long offset;
  };
  // The exact rows probe both ends of each letter range: a and b start at 120000, c and e at
  // 129066, f and h at 180420, i and o at 219367, p and r at 258518, t and z at 320841, with s
  // alone at 279537. Other first characters start at 0. Contains patterns share 83000, and a word
  // beginning with a double-byte character becomes one without a question mark.
  const Case cases[] = {
      {"printf", "printf", " printf", 1, 258518},
      {"PrintF", "printf", " printf", 1, 258518},
      {"?Print", "?print", "print", 0, 83000},
      {"?abcdefghijklmnopqrstuvwxyz", "?abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst", 0, 83000},
      {"?", "?", "", 0, 83000},
      {"書式", "書式", "書式", 0, 83000},
      {"abs", "abs", " abs", 1, 120000},
      {"bdos", "bdos", " bdos", 1, 120000},
      {"calloc", "calloc", " calloc", 1, 129066},
      {"exit", "exit", " exit", 1, 129066},
      {"fopen", "fopen", " fopen", 1, 180420},
      {"hypot", "hypot", " hypot", 1, 180420},
      {"isdigit", "isdigit", " isdigit", 1, 219367},
      {"outp", "outp", " outp", 1, 219367},
      {"rand", "rand", " rand", 1, 258518},
      {"strcpy", "strcpy", " strcpy", 1, 279537},
      {"time", "time", " time", 1, 320841},
      {"zzz", "zzz", " zzz", 1, 320841},
      {"_exit", "_exit", " _exit", 1, 0},
      {"8086", "8086", " 8086", 1, 0},
  };
  for (const Case& c : cases) {
    // A writable copy is needed because make_search_pattern lower-cases the word in place. The
    // question mark stays in the word and is missing only from the pattern.
    char word[vorn::kSearchWordCap + 2];
    std::snprintf(word, sizeof word, "%s", c.typed);
    char pattern[vorn::kPatternLen + 1];
    const std::int16_t exact = vorn::make_search_pattern(word, pattern, sizeof pattern);
    EXPECT_STREQ(word, c.word_after) << c.typed;
    EXPECT_STREQ(pattern, c.pattern) << c.typed;
    EXPECT_EQ(exact, c.exact) << c.typed;
    EXPECT_EQ(vorn::starting_offset(pattern, exact), c.offset) << c.typed;
  }
}

// Lower-casing byte by byte would turn the second byte of ア from 0x41 into 0x61 and so make it
// another character.
TEST(ReferencePattern, LowerCasingLeavesDoubleByteCharactersAlone) {
  // ソ is 0x83 0x5C, ア is 0x83 0x41: the second byte looks like "\" or "A".
  char word[vorn::kSearchWordCap + 2] = "aア";
  char pattern[vorn::kPatternLen + 1];
  vorn::make_search_pattern(word, pattern, sizeof pattern);
  EXPECT_STREQ(word, "aア");
  // A contains pattern is cut at 20 bytes without halving a character.
  char long_word[vorn::kSearchWordCap + 2] = "?aアアアアアアアアアアア";
  // The a and nine double-byte characters take 19 bytes. A tenth would need bytes 20 and 21, so
  // the cut comes one byte early.
  vorn::make_search_pattern(long_word, pattern, sizeof pattern);
  EXPECT_STREQ(pattern, "aアアアアアアアアア");
}

// The 20-byte cut belongs to contains patterns. An exact pattern keeps the whole word, so its
// buffer must hold the longest word, the blank in front and the terminating NUL.
TEST(ReferencePattern, AnEightyCharacterWordFitsWithItsBlank) {
  char word[vorn::kSearchWordCap + 2];
  std::string w(vorn::kSearchWordCap, 'w');
  std::snprintf(word, sizeof word, "%s", w.c_str());
  char pattern[vorn::kPatternLen + 1];
  EXPECT_EQ(vorn::make_search_pattern(word, pattern, sizeof pattern), 1);
  EXPECT_EQ(std::string(pattern), " " + w);
}

TEST(ReferenceScan, ExactSearchShowsTheFirstEntryWithoutFurniture) {
  // The neighbours test both limits: sprintf holds the word without a blank before it and is
  // passed over, while printf2 would match but comes after the first hit, where an exact search
  // stops.
  const std::string manual = "intro\r\n" + entry("sprintf") +
                             "【名前】\r\n    printf - 書式付き出力\r\n" + kFooter + kHeader +
                             "【書式】\r\n    int printf(const char *format, ...);\r\n" + kFooter + "\r\n" + kHeader +
                             "【解説】\r\n    書き出す。\r\n\r\n" + entry("printf2");
  const ScanRun run = scan(manual, " printf", 1);
  ASSERT_EQ(run.shown.size(), 1u);
  EXPECT_FALSE(run.shown[0].continuing);
  // Furniture inside the name section stays; after it, it goes.
  const std::vector<std::string> expected = {"【名前】\n",
                                             "    printf - 書式付き出力\n",
                                             "                 - 12\n",
                                             "C-86 Reference Manual   13\n",
                                             "    int printf(const char *format, ...);\n",
                                             "【解説】\n",
                                             "    書き出す。\n"};
  // The synopsis mark is gone too, as are the empty line between footer and header and the one
  // that closes the entry. Rows end in a bare line feed because reading drops the CR.
  EXPECT_EQ(run.shown[0].rows, expected);
  // The sprintf entry passed on the way is not counted, only the one that matched.
  EXPECT_EQ(run.entries_started, 1);
}

TEST(ReferenceScan, ExactSearchMatchesOnlyAtTheStartOfAWord) {
  EXPECT_TRUE(scan(entry("sprintf"), " printf", 1).shown.empty());
  // A later name in the list matches as well, through the blank after the comma.
  EXPECT_EQ(scan(entry("va_start, va_arg, va_end"), " va_arg", 1).shown.size(), 1u);
  // The end of the word is not tested.
  EXPECT_EQ(scan(entry("printf"), " print", 1).shown.size(), 1u);
  // Only the name section is searched.
  EXPECT_TRUE(scan(entry("puts", {"    see printf\r\n"}), " printf", 1).shown.empty());
}

TEST(ReferenceScan, ContainsSearchShowsEveryMatchInTurn) {
  const std::string manual = entry("fprintf") + entry("printf") + entry("puts") + entry("vprintf");
  const ScanRun run = scan(manual, "print", 0);
  ASSERT_EQ(run.shown.size(), 3u);
  EXPECT_EQ(run.shown[0].rows[1], "    fprintf - 説明\n");
  EXPECT_EQ(run.shown[1].rows[1], "    printf - 説明\n");
  EXPECT_EQ(run.shown[2].rows[1], "    vprintf - 説明\n");
  EXPECT_TRUE(run.shown[0].continuing);
  EXPECT_TRUE(run.shown[1].continuing);
  EXPECT_FALSE(run.shown[2].continuing);  // the manual ends after it
  EXPECT_EQ(run.searching_again, 2);
}

TEST(ReferenceScan, QuitEndsAContainsSearch) {
  const std::string manual = entry("fprintf") + entry("printf") + entry("sprintf");
  // All three entries match, so without the quit answer there would be three displays.
  const ScanRun run = scan(manual, "print", 0, 0, {EntryAnswer::kQuit});
  EXPECT_EQ(run.shown.size(), 1u);
}

TEST(ReferenceScan, RowsStopAt253AndTheStatusRowFollows) {
  // The name mark, the name, the synopsis line and the description mark take four rows, so 249 of
  // the 300 lines fit into 253.
  std::vector<std::string> description(300, "    line\r\n");
  const ScanRun run = scan(entry("big", description), " big", 1);
  ASSERT_EQ(run.shown.size(), 1u);
  EXPECT_EQ(run.shown[0].rows.size(), static_cast<std::size_t>(vorn::kMaxCollectedRows));
}

TEST(ReferenceScan, ANameSectionThatFillsEveryRowEndsTheSearch) {
  std::string manual = "【名前】\r\n    huge - 説明\r\n";
  // With the mark and the name this makes 402 lines, so the rows are full before the synopsis mark
  // that would close the name section is reached.
  for (int i = 0; i < 400; ++i) manual += "    more names\r\n";
  manual += "【書式】\r\n" + entry("huge2");
  const ScanRun run = scan(manual, " huge", 1);
  ASSERT_EQ(run.shown.size(), 1u);
  EXPECT_EQ(run.shown[0].rows.size(), static_cast<std::size_t>(vorn::kMaxCollectedRows));
  EXPECT_FALSE(run.shown[0].continuing);
}

TEST(ReferenceScan, AManualEndingInsideANameSectionShowsWhatThereIs) {
  // The last line has no line end, and its row is kept without a line feed.
  const ScanRun run = scan("【名前】\r\n    cut - 説明\r\n    cut2", " cut", 1);
  ASSERT_EQ(run.shown.size(), 1u);
  EXPECT_EQ(run.shown[0].rows, (std::vector<std::string>{"【名前】\n", "    cut - 説明\n", "    cut2"}));
}

TEST(ReferenceScan, ExactSearchReadsAtMost3200Pieces) {
  const auto with_filler = [](int lines) {
    std::string f;
    for (int i = 0; i < lines; ++i) f += "filler\r\n";
    return f + entry("target");
  };
  // Each filler line is one piece and the entry is seven, so 3190 lines end at piece 3197, inside
  // the limit. With 3200 the limit is used up before the name mark is read.
  EXPECT_EQ(scan(with_filler(3190), " target", 1).shown.size(), 1u);
  EXPECT_TRUE(scan(with_filler(3200), " target", 1).shown.empty());
  // Contains search has no such cap.
  EXPECT_EQ(scan(with_filler(5000), "target", 0).shown.size(), 1u);
}

TEST(ReferenceScan, DamagedManualsEndQuietly) {
  EXPECT_TRUE(scan("", " printf", 1).shown.empty());
  EXPECT_TRUE(scan(entry("printf"), " printf", 1, 1 << 20).shown.empty());  // shorter than the offset
  std::string binary;
  // 7919 is odd, so each run of 256 bytes holds every byte value once, NUL, line feed and Ctrl-Z
  // among them. The largest product, about 792 million, still fits a 32-bit int.
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 7919) % 256);
  EXPECT_TRUE(scan(binary, " printf", 1).shown.empty());
  EXPECT_TRUE(scan(binary, "print", 0).shown.empty());
  // Ctrl-Z ends a DOS text file.
  EXPECT_TRUE(scan("\x1a" + entry("printf"), " printf", 1).shown.empty());
}

TEST(ReferenceScan, PiecesAreReadAsADosTextFile) {
  const std::string line(100, 'x');
  // The literal is split after \x1a because a hex escape takes every hex digit that follows, and e
  // and f are hex digits.
  const std::string bytes = "ab\r\n" + line + "\r\ncd\x1a" "ef";
  vorn::MemoryPieces pieces(bytes, 0);
  char buf[vorn::kManualPieceLen + 1];
  std::vector<std::string> got;
  while (pieces(buf, sizeof buf)) got.push_back(buf);
  EXPECT_EQ(got, (std::vector<std::string>{"ab\n", std::string(79, 'x'), std::string(21, 'x') + "\n", "cd"}));
}

// It has to stand in the namespace of Shown, where argument-dependent lookup finds it when
// EXPECT_EQ compares two vectors of Shown.
bool operator==(const Shown& a, const Shown& b) { return a.rows == b.rows && a.continuing == b.continuing; }

// The contains search passes over the stretches between name sections
// without reading them piece by piece: what it shows is what the piece by
// piece search shows, also where a name mark is cut by the end of a piece
// (a long line: the mark is then in no piece and opens nothing) or stands
// right at the start of one.
TEST(ReferenceScan, PassingOverTheTextBetweenNameSectionsChangesNothing) {
  // The 78 bytes leave room for only the first byte of the mark in a 79-byte piece. cutprint would
  // match, so a count of 2 instead of 1 would show that the cut mark had opened a section.
  const std::string long_line_cut = std::string(78, 'x') + "【名前】\r\n    cutprint - 説明\r\n【書式】\r\n";
  const std::string long_line_whole = std::string(79, 'y') + "【名前】\r\n    wholeprint - 説明\r\n【書式】\r\n";
  const std::string in_text = "    see 【名前】 printf\r\n";
  struct Case {
    const char* name;
    std::string manual;
    std::size_t shown;
  } cases[] = {
      {"plain entries", entry("fprintf") + entry("puts") + entry("printf") + entry("sprintf"), 3},
      {"mark cut by the end of a piece", long_line_cut + entry("printf"), 1},
      {"mark at the start of a piece", long_line_whole + entry("printf"), 2},
      // A mark in running text opens a name section there, as piece by piece.
      {"mark inside a description", entry("puts", {in_text}) + entry("printf"), 1},
      {"furniture between entries", entry("printf") + kFooter + kHeader + entry("sprintf"), 2},
      {"no mark at all", std::string(5000, 'z') + "\r\n", 0},
      {"ends inside a name section", entry("printf") + "【名前】\r\n    lastprint", 2},
      {"ctrl-z before an entry", entry("printf") + "\x1a" + entry("sprintf"), 1},
  };
  for (const auto& c : cases) {
    // Other starts move the piece boundaries: from 3, the 79 y's become 76 and the mark after them
    // is cut, though it was whole from 0. The expected counts therefore hold for start 0 only,
    // while both ways of reading must agree from every start.
    for (long long start : {0LL, 3LL, 100LL}) {
      const ScanRun piecewise = scan(c.manual, "print", 0, start);
      const ScanRun skipping = scan(c.manual, "print", 0, start, {}, true);
      EXPECT_EQ(skipping.shown, piecewise.shown) << c.name << " from " << start;
      EXPECT_EQ(skipping.entries_started, piecewise.entries_started) << c.name;
      EXPECT_EQ(skipping.searching_again, piecewise.searching_again) << c.name;
      if (start == 0) {
        EXPECT_EQ(piecewise.shown.size(), c.shown) << c.name;
      }
    }
  }
}

// CRs are dropped before a piece is measured: 78 bytes, CR and LF come out as one piece of 79,
// while a line of 79 leaves its line feed to a piece of its own. The start, however, counts raw
// bytes.
TEST(ReferenceScan, PiecesInMemoryFollowTheTextRules) {
  struct Case {
    const char* name;
    std::string bytes;
    long long start;
    std::vector<std::string> pieces;
  } cases[] = {
      {"CR anywhere is dropped", "a\rb\r\r\nc\r", 0, {"ab\n", "c"}},
      {"start inside a line", "abc\r\ndef\r\n", 1, {"bc\n", "def\n"}},
      {"start past the end", "abc\r\n", 10, {}},
      {"ctrl-z ends it", std::string("ab\r\n\x1a" "cd\r\n"), 0, {"ab\n"}},
      {"79 bytes, then the line feed", std::string(79, 'q') + "\r\n", 0, {std::string(79, 'q'), "\n"}},
      {"78 bytes and the line feed", std::string(78, 'q') + "\r\n", 0, {std::string(78, 'q') + "\n"}},
  };
  for (const auto& c : cases) {
    vorn::MemoryPieces pieces(c.bytes, c.start);
    char buf[vorn::kManualPieceLen + 1];
    std::vector<std::string> got;
    while (pieces(buf, sizeof buf)) got.push_back(buf);
    EXPECT_EQ(got, c.pieces) << c.name;
  }
}

}  // namespace
