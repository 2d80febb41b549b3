// The drawing-file reader's pieces: line ends, keyword lookup and the field
// scanners.
#include <gtest/gtest.h>

#include <sstream>

#include "files/reader.h"

namespace plotix {
namespace {

// Reads all the bytes through a LineReader that fetches them in blocks of the given size. Each
// line is copied into a string before the next read, so the result does not depend on how long the
// reader's view stays valid.
std::vector<std::string> Lines(const std::string& bytes, std::size_t block = ReadBlockSize) {
  std::istringstream in(bytes);
  LineReader r(in.rdbuf(), block);
  std::vector<std::string> out;
  std::string_view line;
  while (ReadFileLine(r, line)) out.emplace_back(line);
  return out;
}

// CR, LF and CR LF each end one line, so "a\rb\r\n\nc" has an empty line only between the LFs. A
// last line without an end still counts. Ctrl-Z ends the file: text before it on its line is kept,
// but at the start of a line it adds no empty one. An overlong line loses its tail, and the next
// line starts after its end.
TEST(LineReader, LineEndsCtrlZAndLongLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\nc", {"a", "b", "", "c"}},
      {"\r\r", {"", ""}},
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"ab\x1a"
       "cd\r\n",
       {"ab"}},
      {std::string(MaxFileLine + 500, 'x') + "\r\nz", {std::string(MaxFileLine, 'x'), "z"}},
  };
  // In blocks of every small size too, so that each line end, a CR LF pair
  // included, falls on a block's end somewhere.
  for (const auto& c : cases)
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, ReadBlockSize})
      EXPECT_EQ(Lines(c.bytes, block), c.lines) << testing::PrintToString(c.bytes) << " in blocks of " << block;
}

// The cut applies to each quoted text by itself and keeps the closing quote. The line bound counts
// only what is kept: 5000 n's shrink to 180, so the size and the second text behind them survive.
// A text never closed is cut too, and one that begins beyond the bound is lost with the rest of
// the line.
TEST(LineReader, QuotedTextsAreCutTo180Characters) {
  const std::string q180(180, 'q'), q181(181, 'q');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\"" + q180 + "\"b\r\n", {"a\"" + q180 + "\"b"}},
      {"a\"" + q181 + "\"b\r\n", {"a\"" + q180 + "\"b"}},
      {"\"" + std::string(5000, 'n') + "\" 2 x\"" + q181 + "\"\r\n",
       {"\"" + std::string(180, 'n') + "\" 2 x\"" + q180 + "\""}},
      {"\"" + std::string(5000, 'n'), {"\"" + std::string(180, 'n')}},
      {std::string(2000, 'x') + "\"" + q181, {std::string(MaxFileLine, 'x')}},
  };
  for (const auto& c : cases)
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, ReadBlockSize})
      EXPECT_EQ(Lines(c.bytes, block), c.lines) << c.bytes.substr(0, 40) << " in blocks of " << block;
}

TEST(LineReader, HugeLineWithoutEndKeepsOnlyTheBound) {
  std::string bytes(20'000'000, 'y');
  auto lines = Lines(bytes + "\nPIXON");
  // The lines are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), MaxFileLine);
  EXPECT_EQ(lines[1], "PIXON");
}

// The table's order decides, not the place in the line: "ARC PICT PIXON LINE" is a Line although
// ARC stands first. Quoted words do not count, an unclosed quote hides everything behind it, and
// lower case does not match.
TEST(Keyword, FirstOfTheTableOutsideQuotes) {
  struct Case {
    const char* line;
    LineKind kind;
  } cases[] = {
      {"{ #1 #2 }{ #3 #4 } LINE", LineKind::Line},
      {"{ #1 #2 } PIXON", LineKind::Dot},
      {"PICT { #1 #2 } \"x\" 1 \\->GROB REPL", LineKind::Note},
      {"{ #1 #2 } #3 0.0000 1.0000 ARC", LineKind::Arc},
      {"ARC PICT PIXON LINE", LineKind::Line},
      {"PICT { #1 #2 } \"LINE PIXON ARC\" 1 \\->GROB REPL", LineKind::Note},
      {"\"LINE\" PIXON", LineKind::Dot},
      {"{ #1 #2 } \"PIXON", LineKind::None},
      {"{ #1 #2 } pixon", LineKind::None},
      {"%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD ", LineKind::None},
      {"\\>>", LineKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(FindKeyword(c.line), c.kind) << c.line;
}

// The number runs from the hash to the next blank, where the scan stops; without that blank, as in
// "#5}", nothing is found. A token that is no number or does not fit 16 bits is still found, with
// the value 0, so "#32768 " gives 0 and stops at 6.
TEST(Scanners, HashNumbers) {
  struct Case {
    const char* line;
    bool found;
    int16_t value;
    std::size_t pos;  // where the scan stops
  } cases[] = {
      {"{ #12 #3 }", true, 12, 5}, {"#-32768 ", true, -32768, 7},
      {"#32767 ", true, 32767, 6}, {"#32768 ", true, 0, 6},
      {"#-32769 ", true, 0, 7},    {"#99999999999999999999 ", true, 0, 21},
      {"#+7 ", true, 7, 3},        {"# ", true, 0, 1},
      {"#-- ", true, 0, 3},        {"#1} ", true, 0, 3},
      {"#0x10 ", true, 0, 5},      {"#5}", false, 0, 0},
      {"no hash ", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    // A start value no case expects, which shows that a bad token really stores 0.
    int16_t v = 1234;
    ASSERT_EQ(ReadHashNumber(c.line, pos, v), c.found) << c.line;
    if (!c.found) continue;
    EXPECT_EQ(v, c.value) << c.line;
    EXPECT_EQ(pos, c.pos) << c.line;
  }
  // One position carried through two calls reads a pair: the first stops at the blank behind "#1",
  // and the second goes on from there to "#-2".
  std::size_t pos = 0;
  int16_t a = 0, b = 0;
  ASSERT_TRUE(ReadHashNumber("{ #1 #-2 }", pos, a));
  ASSERT_TRUE(ReadHashNumber("{ #1 #-2 }", pos, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
}

// The whole text must be a plain decimal: a trailing brace, a comma, an exponent without digits,
// hexadecimal, "inf" and "nan" are all refused, as is a value too large for a double.
TEST(Scanners, Decimals) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5708", true, 1.5708}, {"-1.5000", true, -1.5}, {"+2", true, 2.0}, {"6.2832", true, 6.2832},
      {"1e3", true, 1000.0},    {"2.5E-1", true, 0.25},  {"1.", true, 1.0}, {".5", true, 0.5},
      {"", false, 0},           {"-", false, 0},         {".", false, 0},   {"1e", false, 0},
      {"abc", false, 0},        {"inf", false, 0},       {"nan", false, 0}, {"0x1p3", false, 0},
      {"1e999", false, 0},      {"1.5}", false, 0},      {"1,5", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(ParseDecimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  // Starting at the blank behind "#10", the scan skips several blanks to the number. ParseDecimal
  // refuses a text such as "x3", but here the token is taken and read as 0, replacing the 9 in b.
  std::string line = "#10   1.5708 x3 ARC";
  std::size_t pos = 3;
  double a = 0, b = 9;
  ASSERT_TRUE(ReadRealToken(line, pos, a));
  EXPECT_DOUBLE_EQ(a, 1.5708);
  ASSERT_TRUE(ReadRealToken(line, pos, b));
  EXPECT_EQ(b, 0.0);
  EXPECT_FALSE(ReadRealToken(line, pos, b));  // "ARC" has no blank behind it
}

// ReadNoteSize goes on from the closing quote where ReadQuotedText stopped. The size needs no
// blank behind it, unlike a hash number, and a token that is no number gives 0; only a missing one
// fails.
TEST(Scanners, QuotedTextAndSize) {
  struct Case {
    std::string line;
    bool found;
    std::string text;
    bool sized;
    int16_t size;
  } cases[] = {
      {"PICT { #5 #5 } \"HP48SX\" 2 \\->GROB REPL", true, "HP48SX", true, 2},
      {"PICT \"\" 3 x", true, "", true, 3},
      {"PICT \"a\" x ", true, "a", true, 0},
      {"PICT \"a\" 1", true, "a", true, 1},
      {"PICT \"a\" ", true, "a", false, 0},
      {"PICT \"" + std::string(200, 'n') + "\" 1 ", true, std::string(180, 'n'), true, 1},
      {"PICT \"open", false, "", false, 0},
      {"PICT none", false, "", false, 0},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    std::string_view text;
    ASSERT_EQ(ReadQuotedText(c.line, pos, text), c.found) << c.line;
    if (!c.found) continue;
    EXPECT_EQ(text, c.text);
    // Holds for the 200-letter text as well: it is cut to 180, but the scan still runs to its real
    // closing quote.
    EXPECT_EQ(c.line[pos], '"');
    int16_t size = -1;
    ASSERT_EQ(ReadNoteSize(c.line, pos, size), c.sized) << c.line;
    if (c.sized) {
      EXPECT_EQ(size, c.size) << c.line;
    }
  }
}

}  // namespace
}  // namespace plotix
