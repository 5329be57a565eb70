// The generated reference manual of the machine template: its text form,
// its pages, and the layout the search's starting offsets depend on. Every
// function the manual promises is looked up the way the F command does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ref/reference_scan.h"

namespace {

std::string read_manual() {
  std::ifstream in(VORN_MANUAL_FILE, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const char* const kFunctions[] = {
    // stdio
    "clearerr", "fclose", "feof", "ferror", "fflush", "fgetc", "fgetpos", "fgets", "fopen", "fprintf", "fputc",
    "fputs", "fread", "freopen", "fscanf", "fseek", "fsetpos", "ftell", "fwrite", "getc", "getchar", "gets",
    "perror", "printf", "putc", "putchar", "puts", "remove", "rename", "rewind", "scanf", "setbuf", "setvbuf",
    "sprintf", "sscanf", "tmpfile", "tmpnam", "ungetc", "vfprintf", "vprintf", "vsprintf",
    // stdlib
    "abort", "abs", "atexit", "atof", "atoi", "atol", "bsearch", "calloc", "div", "exit", "free", "getenv", "labs",
    "ldiv", "malloc", "mblen", "mbstowcs", "mbtowc", "qsort", "rand", "realloc", "srand", "strtod", "strtol",
    "strtoul", "system", "wcstombs", "wctomb",
    // string
    "memchr", "memcmp", "memcpy", "memmove", "memset", "strcat", "strchr", "strcmp", "strcoll", "strcpy",
    "strcspn", "strerror", "strlen", "strncat", "strncmp", "strncpy", "strpbrk", "strrchr", "strspn", "strstr",
    "strtok", "strxfrm",
    // ctype
    "isalnum", "isalpha", "iscntrl", "isdigit", "isgraph", "islower", "isprint", "ispunct", "isspace", "isupper",
    "isxdigit", "tolower", "toupper",
    // math
    "acos", "asin", "atan", "atan2", "ceil", "cos", "cosh", "exp", "fabs", "floor", "fmod", "frexp", "ldexp", "log",
    "log10", "modf", "pow", "sin", "sinh", "sqrt", "tan", "tanh",
    // time, setjmp, signal, stdarg
    "asctime", "clock", "ctime", "difftime", "gmtime", "localtime", "mktime", "strftime", "time", "longjmp",
    "setjmp", "raise", "signal", "va_start", "va_arg", "va_end",
    // DOS
    "bdos", "intdos", "intdosx", "int86", "int86x", "inp", "outp", "getch", "getche", "kbhit", "putch", "cgets",
    "cputs", "farmalloc", "farfree", "farcalloc", "peek", "poke", "segread",
};

std::vector<std::string> lines_of(const std::string& m) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < m.size()) {
    std::size_t end = m.find("\r\n", pos);
    if (end == std::string::npos) end = m.size();
    lines.push_back(m.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

struct Found {
  std::vector<std::vector<std::string>> entries;
};

Found search(const std::string& manual, const std::string& typed, bool skipping = false) {
  char word[vorn::kSearchWordCap + 2];
  std::snprintf(word, sizeof word, "%s", typed.c_str());
  char pattern[vorn::kPatternLen + 1];
  const std::int16_t exact = vorn::make_search_pattern(word, pattern, sizeof pattern);
  std::vector<char> block(vorn::kEntryRowsBytes, '\0');
  vorn::EntryRows rows(block.data());
  vorn::MemoryPieces pieces(manual, vorn::starting_offset(pattern, exact));
  Found found;
  vorn::ManualScan io;
  io.read_piece = [&](char* buf, int size) { return pieces(buf, size); };
  if (skipping) io.skip_to = [&](const char* text, int size) { return pieces.skip_to(text, size); };
  io.show_entry = [&](vorn::EntryRows& r, int status_row, bool) {
    std::vector<std::string> e;
    for (int i = 1; i < status_row; ++i) e.push_back(r.row(i));
    found.entries.push_back(e);
    return vorn::EntryAnswer::kNext;
  };
  vorn::scan_manual(io, rows, pattern, exact);
  return found;
}

class Manual : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { manual_ = new std::string(read_manual()); }
  static void TearDownTestSuite() { delete manual_; }
  static const std::string& manual() { return *manual_; }
  static std::string* manual_;
};
std::string* Manual::manual_ = nullptr;

TEST_F(Manual, IsADosTextFileOfWholePieces) {
  const std::string& m = manual();
  ASSERT_GT(m.size(), 320841u) << VORN_MANUAL_FILE;
  EXPECT_EQ(m.substr(m.size() - 2), "\r\n");
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] == '\n') {
      ASSERT_EQ(m[i - 1], '\r') << "at " << i;
    }
  for (const std::string& l : lines_of(m)) {
    ASSERT_LE(l.size(), static_cast<std::size_t>(vorn::kManualPieceLen - 1)) << l;
    ASSERT_EQ(l.find('\x1a'), std::string::npos);
  }
}

TEST_F(Manual, PagesHaveHeadersAndNumberedFooters) {
  const std::vector<std::string> lines = lines_of(manual());
  int page = 0;
  bool header_seen = false;
  for (const std::string& l : lines) {
    if (l.find(vorn::kPageHeader) != std::string::npos) {
      EXPECT_FALSE(header_seen) << "two headers before a footer, page " << page + 1;
      header_seen = true;
    }
    if (l.rfind(vorn::kPageFooter, 0) == 0) {
      ++page;
      EXPECT_EQ(l, std::string(vorn::kPageFooter) + std::to_string(page));
      EXPECT_TRUE(header_seen) << "page " << page << " has no header";
      header_seen = false;
    }
  }
  EXPECT_GT(page, 50);
  EXPECT_FALSE(header_seen) << "the last page has no footer";
}

TEST_F(Manual, GroupsLieAfterTheirOffsetsWithinThePieceCap) {
  const std::string& m = manual();
  const std::string mark = vorn::kNameMark;
  std::size_t count = 0;
  for (std::size_t p = m.find(mark); p != std::string::npos; p = m.find(mark, p + 1)) {
    ++count;
    const std::size_t name_at = m.find("\r\n", p) + 2;
    const std::string name_line = m.substr(name_at, m.find("\r\n", name_at) - name_at);
    ASSERT_EQ(name_line.rfind("    ", 0), 0u) << name_line;
    char pattern[vorn::kPatternLen + 1] = " ";
    pattern[1] = name_line[4];
    pattern[2] = '\0';
    const long long offset = vorn::starting_offset(pattern, 1);
    EXPECT_GE(p, 83000u) << name_line;
    EXPECT_GE(static_cast<long long>(p), offset) << name_line;
    // The whole entry, to its last line that is not furniture, within the
    // pieces read: furniture is all that may follow it (below), and a search
    // that stops at the cap there has shown everything.
    std::size_t next = m.find(mark, p + 1);
    if (next == std::string::npos) next = m.size();
    std::size_t end = p;
    for (std::size_t at = p; at < next;) {
      const std::size_t eol = m.find("\r\n", at);
      if (eol == std::string::npos) break;
      const std::string line = m.substr(at, eol - at);
      if (!line.empty() && line.find(vorn::kPageHeader) == std::string::npos && line.rfind(vorn::kPageFooter, 0) != 0)
        end = eol + 2;
      at = eol + 2;
    }
    std::size_t pieces = 1;
    for (long long i = offset; i < static_cast<long long>(end); ++i) pieces += m[i] == '\n';
    EXPECT_LE(pieces, static_cast<std::size_t>(vorn::kExactPieceCap)) << name_line;
  }
  EXPECT_GE(count, 150u);
}

// The search shows everything from a name mark up to the next one, less the
// furniture; so between the end of an entry (its closing empty line, not
// the empty lines that frame a page's body) and the next name mark nothing
// else may stand, or the entry before a gap would be shown with it.
TEST_F(Manual, NothingButFurnitureFollowsAnEntry) {
  const std::vector<std::string> lines = lines_of(manual());
  const auto is_header = [](const std::string& l) { return l.find(vorn::kPageHeader) != std::string::npos; };
  const auto is_footer = [](const std::string& l) { return l.rfind(vorn::kPageFooter, 0) == 0; };
  bool in_description = false;
  bool ended = false;
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l == vorn::kNameMark) {
      in_description = ended = false;
      if (i + 1 < lines.size()) name = lines[i + 1];
      continue;
    }
    if (l == vorn::kDescriptionMark) in_description = true;
    if (!in_description || is_header(l) || is_footer(l)) continue;
    if (l.empty()) {
      const bool frames_page = (i > 0 && is_header(lines[i - 1])) || (i + 1 < lines.size() && is_footer(lines[i + 1]));
      if (!frames_page) ended = true;
      continue;
    }
    EXPECT_FALSE(ended) << "after the entry " << name << ", line " << i + 1 << ": " << l;
    if (ended) return;
  }
}

TEST_F(Manual, EveryFunctionIsFoundByExactSearch) {
  for (const char* name : kFunctions) {
    const Found f = search(manual(), name);
    ASSERT_EQ(f.entries.size(), 1u) << name;
    const std::vector<std::string>& e = f.entries[0];
    ASSERT_GE(e.size(), 5u) << name;
    EXPECT_EQ(e[0], "【名前】\n");
    // The name section holds the word at the start of a word.
    const std::string names = e[1];
    const std::size_t at = names.find(std::string(" ") + name);
    ASSERT_NE(at, std::string::npos) << name << ": " << names;
    const char after = names[at + 1 + std::string(name).size()];
    EXPECT_TRUE(after == ' ' || after == ',') << name << " found in " << names;
    bool has_description = false;
    for (const std::string& row : e) {
      EXPECT_EQ(row.find(vorn::kPageHeader), std::string::npos) << name;
      EXPECT_EQ(row.find(vorn::kPageFooter), std::string::npos) << name;
      EXPECT_GE(row.size(), 2u) << name;
      has_description |= row == std::string(vorn::kDescriptionMark) + "\n";
    }
    EXPECT_TRUE(has_description) << name;
  }
}

TEST_F(Manual, ContainsSearchFindsEveryNameSectionWithThePattern) {
  // Counted independently: name lines right after a name mark.
  const std::vector<std::string> lines = lines_of(manual());
  std::size_t expected = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == vorn::kNameMark && lines[i + 1].find("print") != std::string::npos) ++expected;
  const Found f = search(manual(), "?print");
  EXPECT_EQ(f.entries.size(), expected);
  EXPECT_GE(expected, 6u);  // fprintf, printf, sprintf, vfprintf, vprintf, vsprintf, isprint
}

// On the real manual, the contains search that passes over the text between
// name sections shows exactly what the piece by piece one shows.
TEST_F(Manual, ContainsSearchPassingOverTheTextFindsTheSame) {
  for (const char* typed : {"?print", "?str", "?a", "?zzzzq", "?f", "?(", "?\x81\x79"}) {
    const Found piecewise = search(manual(), typed);
    const Found skipping = search(manual(), typed, true);
    EXPECT_EQ(skipping.entries, piecewise.entries) << typed;
  }
}

}  // namespace
