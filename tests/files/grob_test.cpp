// The GROB text file (hand-made bits, the round trip, what the reader
// refuses) and the picture bitmap in calculator view.
#include "files/grob.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "device/calc_font.h"
#include "drawing/append.h"
#include "state/store.h"
#include "support/test_program.h"

namespace plotix {
namespace {

using test::TestProgram;

const std::string Header = "%%HP: T(3)A(D)F(.);\r\nGROB 131 64 ";

// The 2,176 digits of a file, rows joined.
std::string Digits(const std::string& file) { return file.substr(Header.size(), 34 * 64); }

TEST(GrobFile, HandMadeBits) {
  GrobBitmap blank;
  const std::string empty = GrobFileText(blank);
  EXPECT_EQ(empty, Header + std::string(2176, '0') + "\r\n");

  struct Case {
    int x, y;
    std::size_t digit;  // index in the word of digits
    char value;
  } cases[] = {
      {0, 0, 0, '1'},  // the leftmost pixel is the lowest bit of the first digit
      {3, 0, 0, '8'},
      {4, 0, 1, '1'},
      {130, 0, 32, '4'},  // column 130 is bit 2 of the 33rd digit
      {0, 1, 34, '1'},    // each row is 34 digits
      {130, 63, 63 * 34 + 32, '4'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    GrobBitmap b;
    b.Set(c.x, c.y, true);
    std::string expected(2176, '0');
    expected[c.digit] = c.value;
    EXPECT_EQ(Digits(GrobFileText(b)), expected);
  }
  GrobBitmap origin;
  origin.Set(0, 0, true);
  EXPECT_TRUE(GrobFileText(origin).starts_with("%%HP: T(3)A(D)F(.);\r\nGROB 131 64 10000"));
}

TEST(GrobFile, RoundTripAndRefusals) {
  GrobBitmap b;
  std::mt19937 random(48);
  for (bool& lit : b.lit) lit = (random() & 1) != 0;
  const std::string text = GrobFileText(b);
  EXPECT_EQ(text.size(), 21 + 12 + 2176 + 2);
  GrobBitmap back;
  ASSERT_TRUE(ReadGrobFileText(text, back));
  EXPECT_EQ(back, b);

  auto refused = [&](std::string bad) {
    GrobBitmap out;
    return !ReadGrobFileText(bad, out);
  };
  std::string padding = text;
  padding[Header.size() + 33] = '1';  // pixel 132 of row 0
  EXPECT_TRUE(refused(padding));
  std::string pixel131 = GrobFileText(GrobBitmap{});
  pixel131[Header.size() + 32] = '8';
  EXPECT_TRUE(refused(pixel131));
  std::string blankInside = text;
  blankInside[Header.size() + 34] = ' ';
  EXPECT_TRUE(refused(blankInside));
  EXPECT_TRUE(refused(text.substr(0, text.size() - 2) + "\n"));
  EXPECT_TRUE(refused("GROB 131 64 " + Digits(text) + "\r\n"));
}

// Pixels of a bitmap, for comparisons with readable messages.
std::string Row(const GrobBitmap& b, int y, int from, int to) {
  std::string s;
  for (int x = from; x <= to; ++x) s += b.At(x, y) ? '#' : '.';
  return s;
}

TEST(PictureBitmap, NotesReplaceTheirRectangleThenFiguresLight) {
  TestProgram t;
  Program& p = t.p();
  // A full block note, then a note of blanks over part of it, then a line
  // across both: the second note's rectangle is cleared, the line stays.
  const NoteData boxes{{10, 10}, 2, std::string(3, '\x01')};  // three boxes, 18 x 8
  AppendNote(p, boxes);
  AppendNote(p, {{16, 10}, 2, " "});
  AppendLine(p, {{10, 13}, {40, 13}});
  const GrobBitmap b = PictureBitmap(p.store);
  GrobBitmap expected;
  ReplaceWithNote(expected, boxes);
  for (int y = 10; y < 18; ++y)
    for (int x = 16; x < 22; ++x) expected.Set(x, y, false);
  for (int x = 10; x <= 40; ++x) expected.Set(x, 13, true);
  EXPECT_EQ(b, expected) << Row(b, 10, 8, 30) << "\n" << Row(expected, 10, 8, 30);
  EXPECT_EQ(Row(b, 10, 10, 27), "#####.......#####.");
}

TEST(PictureBitmap, ClippedToTheDisplay) {
  TestProgram t;
  Program& p = t.p();
  AppendDot(p, {{130, 63}});
  AppendDot(p, {{131, 0}});
  AppendDot(p, {{-1, 5}});
  AppendLine(p, {{125, 40}, {140, 40}});
  AppendNote(p, {{128, 60}, 3, "W"});  // three columns and four rows on the display
  AppendNote(p, {{0, 0}, 4, "HP"});    // refused by the calculator: nothing
  const GrobBitmap b = PictureBitmap(p.store);
  int lit = 0;
  for (bool on : b.lit) lit += on;
  int note = 0;
  ForEachCalcNotePixel(128, 60, 3, "W", [&](int x, int y) { note += x <= 130 && y <= 63; });
  EXPECT_TRUE(b.At(130, 63));
  EXPECT_EQ(Row(b, 40, 124, 130), ".######");
  EXPECT_EQ(note, 3);  // the W's left stroke on rows 61..63
  EXPECT_EQ(lit, 1 + 6 + note);
}

}  // namespace
}  // namespace plotix
