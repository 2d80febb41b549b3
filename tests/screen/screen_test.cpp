/*
 * Checks the screen around the Canvas: where its parts are placed, the message band and its line
 * editor, the menu lamps, and how keys and clicks select a command. Tests build a TestProgram from
 * a display driver number and, where needed, a script of keys that HandleKey, PromptInput or
 * MainLoop consume in order. A prompt takes its answer from that same script, so the number of
 * HandleKey calls has to match the keys left over for them. Results are read both from the Program
 * state and from pixels in its frame, because the two can differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/cursor.h"
#include "device/graphics.h"
#include "screen/screen.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/commands.h"
#include "support/canvas.h"
#include "support/harness.h"

namespace plotix {
namespace {

using test::LitPixels;

// Counts the lit pixels from the message origin to just left of the right menu, 20 rows down. Zero
// means that the band is blank on screen, whatever MessageText holds.
int MessageBandLit(const Program& p) {
  const Layout& l = p.layout;
  return LitPixels(p, l.MessageLineOrigin.x, l.MessageLineOrigin.y, l.RightMenuOrigin.x - 1,
                   l.MessageLineOrigin.y + 20);
}

TEST(Layout, WorkedExampleAt640x350) {
  test::TestProgram t(3);
  const Layout& l = t.p().layout;
  EXPECT_EQ(l.CanvasOrigin, (ScreenPoint{188, 110}));
  EXPECT_EQ(l.LeftMenuOrigin, (ScreenPoint{78, 79}));
  EXPECT_EQ(l.RightMenuOrigin, (ScreenPoint{478, 79}));
  EXPECT_EQ(l.CommandLineOrigin, (ScreenPoint{188, 80}));
  EXPECT_EQ(l.MessageLineOrigin, (ScreenPoint{188, 250}));
  // The Canvas frame: lit outline at (187,109)-(451,239), dark just inside.
  const Program& p = t.p();
  EXPECT_NE(GetPixel(p.gfx, 187, 109), 0);
  EXPECT_NE(GetPixel(p.gfx, 451, 239), 0);
  EXPECT_NE(GetPixel(p.gfx, 300, 239), 0);
  EXPECT_EQ(GetPixel(p.gfx, 188, 110), 0);
  // The cursor is a 4 x 4 outline around a 2 x 2 hole: 16 - 4 = 12 lit pixels on an empty Canvas.
  EXPECT_EQ(LitPixels(p, 188, 110, 450, 238), 12);  // only the cursor inside
}

// With 200 rows the Canvas starts at row 35, so the command line falls on row 5, among the rows of
// the title block. Showing a command has to blank its band first; with an empty CommandText
// nothing is drawn afterwards, so the count must drop to 0.
TEST(Layout, At640x200TheCommandLineCoversTheTitle) {
  test::TestProgram t(1);  // CGA
  Program& p = t.p();
  const Layout& l = p.layout;
  EXPECT_EQ(l.CanvasOrigin, (ScreenPoint{188, 35}));
  EXPECT_EQ(l.LeftMenuOrigin, (ScreenPoint{78, 4}));
  EXPECT_EQ(l.RightMenuOrigin, (ScreenPoint{478, 4}));
  EXPECT_EQ(l.CommandLineOrigin, (ScreenPoint{188, 5}));
  EXPECT_EQ(l.MessageLineOrigin, (ScreenPoint{188, 175}));
  EXPECT_GT(LitPixels(p, 188, 5, 477, 33), 0);  // the title block
  p.texts.CommandText.clear();
  ShowCommand(p);
  EXPECT_EQ(LitPixels(p, 188, 5, 477, 33), 0);
}

TEST(Messages, ShowMessageKeepsTheLast32Characters) {
  test::TestProgram t;
  Program& p = t.p();
  const std::string forty = "0123456789abcdefghijABCDEFGHIJklmnopqrst";
  SetMessage(p, forty);
  // The tail is kept, not the head: 40 characters lose the first 8.
  EXPECT_EQ(p.texts.MessageText, forty.substr(8));
  SetMessage(p, std::string(200, 'x'));
  EXPECT_EQ(p.texts.MessageText, std::string(32, 'x'));
  EXPECT_GT(MessageBandLit(p), 0);
  ClearMessage(p);
  EXPECT_EQ(MessageBandLit(p), 0);
  // Clearing wipes the pixels only; the stored text survives and can still be read.
  EXPECT_EQ(p.texts.MessageText, std::string(32, 'x'));
}

// One prompt session: answer is the text already filled in, script holds the keys, and expectShown
// is the MessageText left at the end. That text is prompt, answer and a closing underscore, cut to
// its last 32 characters.
struct PromptCase {
  const char* name;
  std::string prompt, answer, script;
  std::string expectAnswer, expectShown;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class PromptInputTest : public ::testing::TestWithParam<PromptCase> {};

// PromptInput edits the answer in place and returns at Enter, so one call uses up the whole
// script.
TEST_P(PromptInputTest, EditsTheAnswer) {
  const PromptCase& c = GetParam();
  test::TestProgram t(3, c.script);
  std::string answer = c.answer;
  PromptInput(t.p(), c.prompt, answer);
  EXPECT_EQ(answer, c.expectAnswer);
  EXPECT_EQ(t.p().texts.MessageText, c.expectShown);
}

// Exactly 20 characters: with 13 typed digits and letters plus the underscore the line is 34 long,
// so the display drops the first 2.
const std::string Twenty = "Twenty chars prompt:";

// CutAt180 meets two limits. The answer stops at 180 characters: 178 + b + c fill it, d is
// dropped, Backspace removes c, and e takes its place, giving "be". The line shown is also cut to
// 180, which the 2 characters of the prompt and the 178 a's use up, so neither "be" nor the
// underscore appears. Keys without a character, such as F1 or Up, leave the answer alone, while
// Escape is stored as character 27.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptInputTest,
    ::testing::Values(
        PromptCase{"Typed", "Name? ", "", "text abc\nkey Enter", "abc", "Name? abc_"},
        PromptCase{"Scrolls", Twenty, "", "text 0123456789abc\nkey Enter", "0123456789abc",
                   Twenty.substr(2) + "0123456789abc_"},
        PromptCase{"BackspaceOnEmpty", "? ", "", "key Backspace\nkey Backspace\ntext ab\nkey Enter", "ab", "? ab_"},
        PromptCase{"ExtendedKeysIgnored", "? ", "", "key F1\nkey Up\nkey Del\ntext x\nkey Enter", "x", "? x_"},
        PromptCase{"EscapeIsTaken", "? ", "", "key Escape\nkey Enter", "\x1b", "? \x1b_"},
        PromptCase{"PrefilledErased", "Size? ", "12", "key Backspace\nkey Backspace\ntext 3\nkey Enter", "3",
                   "Size? 3_"},
        PromptCase{"EnterAtOnce", "Size? ", "12", "key Enter", "12", "Size? 12_"},
        PromptCase{"CutAt180", "? ", std::string(178, 'a'), "text bcd\nkey Backspace\ntext e\nkey Enter",
                   std::string(178, 'a') + "be", std::string(32, 'a')}),
    [](const auto& c) { return std::string(c.param.name); });

// The filter is asked about characters to be added: the quote and Tab (code 9, below 32) are
// refused. Enter still ends the prompt although its code is below 32 too.
TEST(PromptInput, FilterDropsRefusedCharacters) {
  test::TestProgram t(3, "text a\"b\nkey Tab\nkey Enter");
  std::string answer;
  PromptInputFiltered(t.p(), "Note? ", answer, [](int k) { return k >= 32 && k != '"'; });
  EXPECT_EQ(answer, "ab");
}

TEST(PromptInput, LongPromptIsCutTo180) {
  test::TestProgram t(3, "text x\nkey Enter");
  std::string answer;
  PromptInput(t.p(), std::string(200, 'p'), answer);
  EXPECT_EQ(t.p().texts.MessageText, std::string(32, 'p'));  // the line is cut to 180 first
  EXPECT_EQ(answer, "x");
}

// The 8 x 8 lamp at (CX + 2, CY + k + 11): outline and interior colours.
struct LampLook {
  uint8_t outline, interior;
};
// Reads one lamp as 16 x 8 pixels and returns its two colours, sampled at the corner and one pixel
// inside it. For the left column at 640 x 350, k = 50 gives x = 78 + 2 = 80 and y = 79 + 50 + 11 =
// 140. A pixel that differs from the samples fails the test from in here, so callers need to
// compare only the two colours.
LampLook Lamp(const Program& p, Column column, int k) {
  const ScreenPoint o = column == Column::Left ? p.layout.LeftMenuOrigin : p.layout.RightMenuOrigin;
  const int x = o.x + 2, y = o.y + k + 11;
  LampLook look{GetPixel(p.gfx, x, y), GetPixel(p.gfx, x + 1, y + 1)};
  // The whole outline and interior are uniform.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(GetPixel(p.gfx, x + i, y), look.outline);
    EXPECT_EQ(GetPixel(p.gfx, x + i, y + 7), look.outline);
  }
  for (int j = 1; j < 7; ++j)
    for (int i = 1; i < 15; ++i) EXPECT_EQ(GetPixel(p.gfx, x + i, y + j), look.interior);
  return look;
}

// Expected colours are pairs of outline and interior. Driver 1 sets MonoDisplay and has only dark
// and lit, so there a pressed lamp is lit all over; on driver 3 both colours change.
TEST(Lamps, LooksOnSixteenColoursAndOnCga) {
  struct Case {
    int16_t driver;
    LampLook released, pressed;
  } cases[] = {{3, {0, 13}, {15, 2}}, {1, {0, 0}, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    test::TestProgram t(c.driver);
    Program& p = t.p();
    EXPECT_EQ(p.flags.MonoDisplay, c.driver == 1);
    // These offsets are the lamps of the right column; all start released.
    for (int k : {0, 30, 50, 70, 90, 120, 140, 170}) {
      LampLook l = Lamp(p, Column::Right, k);
      EXPECT_EQ(l.outline, c.released.outline);
      EXPECT_EQ(l.interior, c.released.interior);
    }
    SelectCommand(p, ModeAddLine);
    LampLook l = Lamp(p, Column::Left, 50);
    EXPECT_EQ(l.outline, c.pressed.outline);
    EXPECT_EQ(l.interior, c.pressed.interior);
    // One lamp at most stands for the current mode, so selecting another must release the old
    // lamp, even in the other column.
    SelectCommand(p, ModeDeleteNote);  // the old lamp is released
    l = Lamp(p, Column::Left, 50);
    EXPECT_EQ(l.interior, c.released.interior);
    l = Lamp(p, Column::Right, 90);
    EXPECT_EQ(l.interior, c.pressed.interior);
    SelectCommand(p, ModeDeleteNote);  // the same mode again stays pressed
    l = Lamp(p, Column::Right, 90);
    EXPECT_EQ(l.interior, c.pressed.interior);
  }
}

struct KeyCase {
  const char* key;
  int16_t mode;
  const char* command;
};

// Each script first selects Add Line, so a key can be seen to replace the command, cancel it or
// leave it alone. Unassigned ordinary keys such as x, Escape or 1 cancel; F3 and PgDn do nothing
// at all.
TEST(Dispatch, KeyTableSelectsAndCancels) {
  const KeyCase cases[] = {
      {"d", ModeAddDot, "Add Dot"},
      {"D", ModeDeleteDot, "Delete Dot"},
      {"l", ModeAddLine, "Add Line"},
      {"L", ModeDeleteLine, "Delete Line"},
      {"a", ModeAddArc, "Add Arc"},
      {"A", ModeDeleteArc, "Delete Arc"},
      {"n", ModeAddNote, "Add Note"},
      {"N", ModeDeleteNote, "Delete Note"},
      {"c", ModeCopyArea, "Copy Area"},
      {"C", ModeCopyArea, "Copy Area"},
      {"m", ModeMoveArea, "Move Area"},
      {"M", ModeMoveArea, "Move Area"},
      {"F3", ModeAddLine, "Add Line"},
      {"PgDn", ModeAddLine, "Add Line"},
      {"x", ModeNone, ""},
      {"Escape", ModeNone, ""},
      {"Tab", ModeNone, ""},
      {"1", ModeNone, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    test::TestProgram t(3, std::string("key l\nkey ") + c.key);
    Program& p = t.p();
    HandleKey(p);
    // Gives the second key something to erase: handled keys blank the message band, ignored ones
    // leave it lit.
    SetMessage(p, "something");
    HandleKey(p);
    EXPECT_EQ(p.DrawMode, c.mode);
    EXPECT_EQ(p.texts.CommandText, c.command);
    const bool ignored = std::string(c.key) == "F3" || std::string(c.key) == "PgDn";
    EXPECT_EQ(MessageBandLit(p) > 0, ignored);
  }
}

// The hot spot starts at (320, 176); less the Canvas origin (188, 110) that is (132, 66), and
// halving gives 66, 33.
TEST(Dispatch, EnterAtTheStartShowsTheCursorPosition) {
  test::TestProgram t(3, "key Enter");
  HandleKey(t.p());
  EXPECT_EQ(t.p().texts.MessageText, "66, 33");
}

TEST(Dispatch, ArrowKeysMoveByOneCalculatorPixel) {
  test::TestProgram t(3, "key Right\nkey Right\nkey Up\nkey Enter");
  // Three arrow keys, then the Enter that reports the position.
  for (int i = 0; i < 4; ++i) HandleKey(t.p());
  EXPECT_EQ(t.p().texts.MessageText, "68, 32");
}

// The script holds only the answer, no q: the flag alone has to raise the question.
TEST(MainLoop, CloseRequestAsksTheQuitQuestion) {
  test::TestProgram t(3, "key y\nkey Enter");
  Program& p = t.p();
  p.host.closeRequested = true;
  MainLoop(p);  // would throw ReplayFinished if a key were polled after the yes
  EXPECT_TRUE(p.flags.QuitRequested);
}

// MenuClick at a hot spot relative to a column's origin.
TEST(MenuClick, BandsAndFrameLines) {
  // Rows are grouped in bands of 10 pixels by integer division, and a button covers two bands: dy
  // 30 to 49 are bands 3 and 4, Add Dot, and 50 starts Add Line. Since -9 / 10 is 0, the first
  // button also reaches 9 rows above the origin. Across, only dx 1 to 79 count.
  struct Case {
    Column column;
    int dx, dy;
    int16_t mode;
  } cases[] = {
      {Column::Left, 1, 0, ModeCopyArea},      {Column::Left, 79, 19, ModeCopyArea},
      {Column::Left, 40, -9, ModeCopyArea},                                       // truncation toward zero
      {Column::Left, 40, -10, ModeNone},       {Column::Left, 0, 5, ModeNone},    // frame line
      {Column::Left, 80, 5, ModeNone},         {Column::Left, 40, 20, ModeNone},  // gap band 2
      {Column::Left, 40, 30, ModeAddDot},      {Column::Left, 40, 49, ModeAddDot},
      {Column::Left, 40, 50, ModeAddLine},     {Column::Left, 40, 70, ModeAddArc},
      {Column::Left, 40, 109, ModeAddNote},    {Column::Left, 40, 110, ModeNone},  // gap band 11
      {Column::Left, 40, 165, ModeNone},       {Column::Left, 40, 190, ModeNone},  // band 19
      {Column::Right, 1, 0, ModeMoveArea},     {Column::Right, 79, 35, ModeDeleteDot},
      {Column::Right, 40, 55, ModeDeleteLine}, {Column::Right, 40, 75, ModeDeleteArc},
      {Column::Right, 40, 95, ModeDeleteNote}, {Column::Right, 80, 95, ModeNone},
      {Column::Right, 0, 95, ModeNone},        {Column::Right, 40, 200, ModeNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.column == Column::Left ? "left " : "right ") << c.dx << "," << c.dy);
    test::TestProgram t(3);
    Program& p = t.p();
    // Starts with a command active, so that ModeNone proves a click on a gap or frame line cancels
    // it.
    SelectCommand(p, ModeAddArc);
    const ScreenPoint o = c.column == Column::Left ? p.layout.LeftMenuOrigin : p.layout.RightMenuOrigin;
    p.cursor.CursorHotSpot = {Wrap16(o.x + c.dx), Wrap16(o.y + c.dy)};
    MenuClick(p);
    EXPECT_EQ(p.DrawMode, c.mode);
  }
}

TEST(MenuClick, EnterOutsideCanvasAndMenuCancels) {
  test::TestProgram t(3, "key a\nkey Enter");
  Program& p = t.p();
  HandleKey(p);
  // Moves the cursor by its screen position, from which Enter works out the hot spot: (21, 301),
  // left of the left menu, which starts at column 78.
  p.cursor.CursorScreenPos = {20, 300};
  HandleKey(p);
  EXPECT_EQ(p.DrawMode, ModeNone);
  EXPECT_EQ(p.texts.CommandText, "");
}

// The answer has to be the single letter: "yes", an empty answer and a y after a space all keep
// the program running.
TEST(Quit, OnlyYOrYEndsTheProgram) {
  struct Case {
    const char* script;
    bool quits;
  } cases[] = {{"key y\nkey Enter", true},  {"key Y\nkey Enter", true}, {"text yes\nkey Enter", false},
               {"key N\nkey Enter", false}, {"key Enter", false},       {"text  y\nkey Enter", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    test::TestProgram t(3, std::string("key q\n") + c.script);
    Program& p = t.p();
    // One call handles q and the whole question, answer included.
    HandleKey(p);
    EXPECT_EQ(p.flags.QuitRequested, c.quits);
    EXPECT_EQ(p.texts.CommandText, "");
    EXPECT_EQ(p.DrawMode, ModeNone);
    if (!c.quits) {
      EXPECT_EQ(MessageBandLit(p), 0);
    }
    // The lamp at offset 170 is released again after either answer; 13 is the released interior on
    // driver 3.
    LampLook l = Lamp(p, Column::Left, 170);
    EXPECT_EQ(l.interior, 13);
  }
}

TEST(Quit, MenuButtonAsksTheQuestion) {
  test::TestProgram t(3, "key y\nkey Enter");
  Program& p = t.p();
  // Row 175 is in band 17, on the button whose lamp is at offset 170.
  p.cursor.CursorHotSpot = {Wrap16(p.layout.LeftMenuOrigin.x + 40), Wrap16(p.layout.LeftMenuOrigin.y + 175)};
  MenuClick(p);
  EXPECT_TRUE(p.flags.QuitRequested);
}

}  // namespace
}  // namespace plotix
