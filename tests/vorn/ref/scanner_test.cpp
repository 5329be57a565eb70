// The user-function scanner on its own: which pieces of a source are taken
// as definition heads, with which line numbers, and what prototype each
// gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ref/functions_scan.h"

namespace {

using vorn::FunctionPiece;
using vorn::FunctionScanState;

// One expected or reported head. The fields are owned strings, so a result stays valid after the
// piece buffer and the local prototype array are gone.
struct Found {
  std::string head;
  int line;
  std::string prototype;  // "" when none is written
};

// Feeds SOURCE the way the list reads a text file: lines cut into pieces of
// at most 253 characters.
std::vector<Found> scan(const std::string& source) {
  // Results keep source order, and the comparison with the expected list depends on that order as
  // well as on the contents.
  std::vector<Found> found;
  // One state serves the whole source, because an open comment, string or function body has to
  // carry over from one piece to the next.
  FunctionScanState st;
  std::size_t pos = 0;
  while (pos < source.size()) {
    std::size_t end = source.find('\n', pos);
    // The newline belongs to its piece. A last line without one ends at the end of the source.
    end = end == std::string::npos ? source.size() : end + 1;
    if (end - pos > vorn::kSourcePieceLen) end = pos + vorn::kSourcePieceLen;
    std::string piece = source.substr(pos, end - pos);
    pos = end;
    // The scanner gets a writable copy with a terminating NUL. The length passed to it leaves that
    // NUL out.
    std::vector<char> buf(piece.begin(), piece.end());
    buf.push_back('\0');
    const FunctionPiece fp = vorn::scan_piece(st, buf.data(), piece.size());
    // This test comes after the scan, so pieces that hold no head still advance the state.
    if (!fp.is_definition) continue;
    char proto[vorn::kPrototypeLen + 1];
    const bool has = vorn::make_prototype(fp, proto, sizeof proto);
    // The line is read from the state right after the scan, while it still belongs to this piece.
    // When no prototype is made, as for main, the array is not read and "" is stored.
    found.push_back({fp.head, static_cast<int>(st.line), has ? proto : ""});
  }
  return found;
}

// The text in `what` is printed when the case fails.
struct Case {
  const char* what;
  std::string source;
  std::vector<Found> expected;
};

// The vector comparison in EXPECT_EQ needs this operator. It sits in the namespace of Found so
// that argument-dependent lookup finds it.
bool operator==(const Found& a, const Found& b) {
  return a.head == b.head && a.line == b.line && a.prototype == b.prototype;
}

// Lets googletest print a mismatch as readable fields.
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "{" << f.head << "|" << f.line << "|" << f.prototype << "}";
}

// After "int " these 100 letters put the opening parenthesis at offset 104, well past column 80.
const std::string kLongName(100, 'n');

TEST(FunctionScanner, RecognisesHeadsAsTheListDoes) {
  // Expected lines count from 1. In the long parameter list, the first 80 characters end at the
  // last "int", and the prototype is those 80 plus ";".
  const std::vector<Case> cases = {
      {"main is listed but gets no prototype", "int main(void)\n{\n    return 0;\n}\n", {{"int main", 1, ""}}},
      {"domain and remain are not main", "int domain(int x)\n{\n}\nvoid remain(void)\n{\n}\n",
       {{"int domain", 1, "int domain(int x);"}, {"void remain", 4, "void remain(void);"}}},
      {"keywords only as whole words", "int verify(int x)\n{\n}\nvoid notify(void)\n{\n}\nchar *elsewhere(void)\n{\n}\n",
       {{"int verify", 1, "int verify(int x);"},
        {"void notify", 4, "void notify(void);"},
        {"char *elsewhere", 7, "char *elsewhere(void);"}}},
      {"keyword heads outside a body are skipped", "while (more())\nelse if (x)\nswitch(c)\n", {}},
      {"brace on the same line", "void f(void) {\n}\n", {}},
      {"parameters over two lines", "int f(int a,\n      int b)\n{\n}\n", {}},
      {"inside a comment", "/*\nint g(void)\n*/\nint h(void)\n{\n}\n", {{"int h", 4, "int h(void);"}}},
      {"inside a string left open", "char *s = \"abc\nint g(void)\n\";\n", {}},
      {"no type word gives int", "unsigned f(x)\n{\n}\nf2(a, b)\n{\n}\n",
       {{"unsigned f", 1, "int unsigned f(x);"}, {"f2", 4, "int f2(a, b);"}}},
      {"substring type words count", "print_all(void)\n{\n}\n", {{"print_all", 1, "print_all(void);"}}},
      {"trailing comment is cut", "int g(int a) /* the g */\n{\n}\n", {{"int g", 1, "int g(int a);"}}},
      {"indented preprocessor line is taken", " #define SQR(x) ((x)*(x))\n#define CUBE(x) (x)\n",
       {{"#define SQR", 1, "int #define SQR(x);"}}},
      {"tab in the head", "static\tint\tt(void)\n{\n}\n", {{"static int t", 1, "static\tint\tt(void);"}}},
      {"character literal with a double quote starts a string",
       "char q = '\"';\nint k(void)\n{\n}\nchar r = '\"';\nint m2(void)\n{\n}\n", {{"int m2", 6, "int m2(void);"}}},
      {"escaped quotes do not count", "char *s = \"a\\\"b\";\nchar c = '\\'';\nint e(void)\n{\n}\n",
       {{"int e", 3, "int e(void);"}}},
      // 能 and 表 end in the byte 0x5C, the backslash.
      {"a Japanese character before the closing quote does not escape it",
       "char *s = \"機能\";\nint f(void)\n{\n}\n", {{"int f", 2, "int f(void);"}}},
      {"a Japanese character before an escaped quote leaves the escape",
       "char *s = \"表\\\"\";\nint g(void)\n{\n}\n", {{"int g", 2, "int g(void);"}}},
      {"Japanese in comments and char literals is blanked whole", "/* 表 */ char c = '能';\nint h(void)\n",
       {{"int h", 2, "int h(void);"}}},
      {"a lead byte without its trail byte is a byte of its own", "x\x81/* int g(void) */\nint h(void)\n",
       {{"int h", 2, "int h(void);"}}},
      {"bodies are blanked", "int a(void)\n{\n  int inner(void)\n  if (x) { y(); }\n}\n", {{"int a", 1, "int a(void);"}}},
      {"nested comment openers are counted", "/* /* */\nint hidden(void)\n*/\nint shown(void)\n",
       {{"int shown", 4, "int shown(void);"}}},
      {"a stray closer blanks up to the next opener", "*/\nint gone(void)\n/*\nint back(void)\n",
       {{"int back", 4, "int back(void);"}}},
      {"a long line counts as several pieces", "/*" + std::string(296, 'x') + "*/\nint f(void)\n",
       {{"int f", 3, "int f(void);"}}},
      {"an open parenthesis past column 80 is no head", "int " + kLongName + "(void)\n", {}},
      {"a closing parenthesis past column 80 leaves the cut visible",
       "int f(int a, int b, int c, int d, int e, int f, int g, int h, int i, int jj, int kk)\n",
       {{"int f", 1, "int f(int a, int b, int c, int d, int e, int f, int g, int h, int i, int jj, int;"}}},
      {"leading blanks are not counted against the 80", std::string(20, ' ') + "int z(void)\n",
       {{"int z", 1, "int z(void);"}}},
      {"only the first column makes a directive", "#if defined(X)\n", {}},
      {"an empty head is none", "(void)\n", {}},
      {"a declaration is none", "int f(void);\n", {}},
      {"no definition at all", "int x;\nchar y;\n", {}},
  };
  // Each call to scan starts with a new state, so no case affects the next. EXPECT lets the
  // remaining cases run after a failure.
  for (const Case& c : cases) EXPECT_EQ(scan(c.source), c.expected) << c.what;
}

TEST(FunctionScanner, HeadsKeepForty) {
  // This head is 52 characters, longer than the table's 40 but short enough for its parenthesis to
  // fall before column 80.
  const std::string head = "static unsigned long int a_rather_long_function_name";
  const auto found = scan(head + "(void)\n");
  // Must stop the test on failure, since found[0] is read next.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].head, head);  // the scanner keeps it whole; the table keeps 40
  EXPECT_LE(found[0].head.size(), static_cast<std::size_t>(vorn::kDeclarationLen));
}

// Random bytes, cut into pieces of random length: no overrun and texts that
// stay within their capacities.
TEST(FunctionScanner, ArbitraryBytesStayInBounds) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Shared by all rounds, so pieces also arrive while a comment, string or body is still open.
  FunctionScanState st;
  for (int round = 0; round < 20000; ++round) {
    char buf[vorn::kSourcePieceLen + 1];
    // Ranges from 0, an empty piece, to the full piece length. The buffer has one more byte for
    // the NUL.
    const std::size_t len = rng() % (vorn::kSourcePieceLen + 1);
    for (std::size_t i = 0; i < len; ++i) {
      // Mixes delimiters, quotes, the backslash and keyword letters with 0x81, a Shift_JIS lead
      // byte that may or may not get a valid trail byte.
      static const char kAlphabet[] = "(){};/*\"'\\#\t ifelsemain\n\x81\xff";
      buf[i] = kAlphabet[rng() % (sizeof kAlphabet - 1)];
      if (buf[i] == '\0') buf[i] = ' ';
    }
    buf[len] = '\0';
    const FunctionPiece fp = vorn::scan_piece(st, buf, len);
    // Measured up to the NUL, so this checks the terminator as well as the length.
    ASSERT_LE(std::string(fp.declaration).size(), static_cast<std::size_t>(vorn::kDeclarationLen));
    ASSERT_LE(std::string(fp.head).size(), static_cast<std::size_t>(vorn::kDeclarationLen));
    if (fp.is_definition) {
      char proto[vorn::kPrototypeLen + 1];
      if (vorn::make_prototype(fp, proto, sizeof proto)) {
        ASSERT_LE(std::string(proto).size(), static_cast<std::size_t>(vorn::kPrototypeLen));
        // The closing semicolon must survive even when the text was cut to fit.
        ASSERT_EQ(proto[std::string(proto).size() - 1], ';');
      }
    }
  }
}

}  // namespace
