// The calculator view and the GROB export through the real executable: F2
// in a session, --render --calculator, and --grob checked pixel for pixel
// against the rendered Canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "files/grob.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::PngImage;
using test::RunPlotix;
using test::RunResult;
using test::RunSetup;

const std::string Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
const std::string End = "\\>>\r\n";

std::string Note(int x, int y, const std::string& text, int size) {
  return "PICT { #" + std::to_string(x) + " #" + std::to_string(y) + " } \"" + text + "\" " + std::to_string(size) +
         " \\->GROB REPL\r\n";
}
std::string Line(int x1, int y1, int x2, int y2) {
  return "{ #" + std::to_string(x1) + " #" + std::to_string(y1) + " }{ #" + std::to_string(x2) + " #" +
         std::to_string(y2) + " } LINE\r\n";
}
std::string Dot(int x, int y) { return "{ #" + std::to_string(x) + " #" + std::to_string(y) + " } PIXON\r\n"; }
std::string Arc(int x, int y, int r, const char* from, const char* to) {
  return "{ #" + std::to_string(x) + " #" + std::to_string(y) + " } #" + std::to_string(r) + " " + from + " " + to +
         " ARC\r\n";
}

// plotix with the given arguments in dir; the exit code.
int Plotix(const std::string& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir + "' && '" PLOTIX_EXE "' " + args + " >/dev/null 2>err.txt";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PngImage Png(const std::string& path) {
  PngImage img;
  EXPECT_TRUE(test::ReadPng(path, img)) << path;
  return img;
}

// A drawing with notes of every size, a line, a dot and an arc, the notes
// apart from the figures so that a change of view can only touch them.
const std::string Picture = Header + Note(4, 2, "HP48SX", 2) + Note(4, 14, "small caps", 1) +
                            Note(4, 24, "Large Ok", 3) + Line(0, 50, 130, 62) + Dot(120, 5) +
                            Arc(100, 30, 12, "0.0000", "6.2832") + End;

// The Canvas of the 640 x 480 screen the headless program draws: from the
// screen's middle (319, 239), 131 columns left and 64 rows up.
constexpr int CanvasX = 188, CanvasY = 175;

RunResult Session(const std::string& keys) {
  RunSetup s;
  s.files["pic.48"] = Picture;
  s.script = "key g\n" + test::Typed("pic.48") + keys;
  return RunPlotix(s);
}

TEST(CalculatorView, F2TogglesOnlyTheNotes) {
  const RunResult stroked = Session("");
  const RunResult calc = Session("key F2\n");
  const RunResult twice = Session("key F2\nkey F2\n");
  EXPECT_EQ(calc.trace, stroked.trace) << "F2 shows no message and no command";
  const PngImage a = Png(stroked.dir + "/shot.png"), b = Png(calc.dir + "/shot.png");
  EXPECT_EQ(Png(twice.dir + "/shot.png").rgb, a.rgb);

  // The Canvas in each view, as --render draws it without the cursor.
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", Picture);
  ASSERT_EQ(Plotix(dir, "--render pic.48 s.png"), 0);
  ASSERT_EQ(Plotix(dir, "--render pic.48 c.png --calculator"), 0);
  const PngImage rs = Png(dir + "/s.png"), rc = Png(dir + "/c.png");
  ASSERT_EQ(a.width, 640);
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const int cx = x - CanvasX, cy = y - CanvasY;
      const bool onCanvas = cx >= 0 && cx < rs.width && cy >= 0 && cy < rs.height;
      // The cursor is an exclusive-or image, the same in both sessions, so
      // a screen pixel differs exactly where the two Canvases differ.
      const bool differs = onCanvas && rs.At(cx, cy) != rc.At(cx, cy);
      ASSERT_EQ(a.At(x, y) != b.At(x, y), differs) << x << "," << y;
      if (!differs) continue;
      ++changed;
      // Only the notes change: they lie in columns 0..80 and rows 0..40,
      // the figures beside and below them.
      ASSERT_TRUE(cx / 2 <= 80 && cy / 2 <= 40) << "a change outside the notes at " << cx << "," << cy;
    }
  EXPECT_GT(changed, 100);
}

TEST(CalculatorView, ViewChangesNoListFileOrUndo) {
  // A dot, then F2, then Undo: the dot is taken back; the saved file is the
  // one either view would save.
  RunSetup s;
  s.files["pic.48"] = Picture;
  s.script = "key g\n" + test::Typed("pic.48") + "key d\nkey Enter\nkey F2\nkey Backspace\nkey s\n" + test::Erase(6) +
             test::Typed("out.48");
  const RunResult r = RunPlotix(s);
  const std::vector<std::string> messages = test::Messages(r.trace);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Dot Removed"), messages.end()) << r.trace;
  EXPECT_EQ(r.File("out.48"), Picture);
}

// Figures far off the display whose pixel blocks ToScreen's 16-bit wrap
// brings onto the Canvas: x at or below -32638, y at or below -32705.
const std::string WrappedFigures =
    Dot(-32700, 20) + Dot(20, -32705) + Line(-32700, 30, -32650, 30) + Arc(-32700, 45, 5, "0.0000", "6.2832");

// The table of drawings of the GROB check: corners, lines of every octant,
// arcs, notes of each size, overlapping and clipped notes, objects partly
// or wholly off the display.
struct Drawing {
  const char* name;
  std::string body;
};

std::vector<Drawing> Drawings() {
  std::string octants;
  const int ends[][2] = {{125, 40}, {100, 63}, {50, 63}, {5, 45}, {5, 20}, {40, 0}, {90, 0}, {128, 25}};
  for (const auto& e : ends) octants += Line(65, 32, e[0], e[1]);
  return {
      {"Empty", ""},
      {"Corners", Dot(0, 0) + Dot(130, 0) + Dot(0, 63) + Dot(130, 63)},
      {"Octants", octants + Line(0, 0, 130, 63) + Line(130, 0, 0, 63)},
      {"Arcs", Arc(65, 32, 20, "0.0000", "6.2832") + Arc(65, 32, 1, "0.0000", "6.2832") +
                   Arc(0, 0, 30, "-1.5708", "1.5708") + Arc(130, 63, 40, "1.0000", "4.0000") +
                   Arc(20, 50, 15, "3.1416", "6.0000")},
      {"NotesOfEachSize", Note(0, 0, "Size 1: abc xyz", 1) + Note(0, 8, "Size 2: Hello, World!", 2) +
                              Note(0, 18, "Size 3: {[(qypg)]}", 3) + Note(0, 30, "Size 0 @#$%", 0) +
                              Note(0, 42, "Size 4", 4) + Note(0, 50, "\xc0\xe9\xf1\xfc\xdf \xa3\xa9\xb0", 2)},
      {"OverlappingAndClipped", Note(10, 10, "OVERLAP", 3) + Note(20, 14, "  ", 2) + Note(120, 58, "EDGE", 3) +
                                    Note(128, 0, "X", 2) + Line(10, 12, 60, 12) + Dot(25, 16)},
      {"OffTheDisplay", Dot(131, 10) + Dot(10, 64) + Line(120, 30, 150, 30) + Line(65, 50, 65, 80) +
                            Arc(65, 32, 40, "0.0000", "6.2832") + Note(-5, -3, "NEG", 3) + Note(-40, 30, "gone", 2)},
      {"WrappedOntoTheCanvas", WrappedFigures},
      {"Translations", Note(0, 0, "\\GS\\pi\\<<x\\->\\\\", 2) + Note(0, 20, "\\034\\Gh\\oo", 1)},
      {"CalculatorCharacters", Note(0, 0, "\x85\x87\x8d\x80\x89\x95", 1) + Note(0, 10, "\x81\x9b\x9f\x7f", 2) +
                                   Note(0, 22, "\x8c\x8e\x90\x9c\x9d", 3)},
  };
}

TEST(GrobExport, FiguresThatTheScreenWrapBringsOnTheCanvasAreLeftOut) {
  // The editor's own view draws them where the 16-bit wrap takes them, on
  // the Canvas; the calculator view and the GROB leave them out.
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", Header + WrappedFigures + End);
  ASSERT_EQ(Plotix(dir, "--render pic.48 dos.png --scale 1"), 0);
  ASSERT_EQ(Plotix(dir, "--render pic.48 calc.png --scale 1 --calculator"), 0);
  ASSERT_EQ(Plotix(dir, "--grob pic.48 pic.grob"), 0);
  auto lit = [](const PngImage& png) {
    return std::count_if(png.rgb.begin(), png.rgb.end(), [](uint32_t c) { return c != 0; });
  };
  EXPECT_EQ(lit(Png(dir + "/dos.png")), 4 * (2 + 51));  // the dots and the line; arcs skip such steps
  EXPECT_EQ(lit(Png(dir + "/calc.png")), 0);
  GrobBitmap grob;
  ASSERT_TRUE(ReadGrobFileText(test::ReadFile(dir + "/pic.grob"), grob));
  EXPECT_EQ(grob, GrobBitmap{});
}

TEST(GrobExport, MatchesTheCalculatorViewPixelForPixel) {
  const std::string dir = test::MakeScratchDir();
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.name);
    test::WriteFile(dir + "/pic.48", Header + d.body + End);
    ASSERT_EQ(Plotix(dir, "--grob pic.48 pic.grob"), 0) << test::ReadFile(dir + "/err.txt");
    ASSERT_EQ(Plotix(dir, "--render pic.48 pic.png --calculator --scale 1"), 0);
    GrobBitmap grob;
    ASSERT_TRUE(ReadGrobFileText(test::ReadFile(dir + "/pic.grob"), grob));
    const PngImage png = Png(dir + "/pic.png");
    ASSERT_EQ(png.width, 2 * GrobWidth);
    ASSERT_EQ(png.height, 2 * GrobHeight);
    for (int y = 0; y < GrobHeight; ++y)
      for (int x = 0; x < GrobWidth; ++x)
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) ASSERT_EQ(png.At(2 * x + dx, 2 * y + dy) != 0, grob.At(x, y)) << x << "," << y;
  }
}

TEST(GrobExport, NamesTheFirstObjectTheCalculatorRefusesAndStillWrites) {
  const std::string dir = test::MakeScratchDir();
  struct Case {
    std::string body;
    std::string line;  // what stderr says, "" for nothing
  } cases[] = {
      {Note(4, 2, "HP", 2) + Line(0, 0, 130, 63) + Arc(65, 32, 10, "0.0000", "1.0000"), ""},
      {Note(4, 2, "HP", 0) + Note(4, 20, "big", 9),
       "the calculator's program stops at the note at { #4 #20 }: "
       "\\->GROB takes no size 9"},
      // A sign anywhere stops the parse, before any note is drawn.
      {Note(4, 20, "big", 4) + Line(5, 5, 9, 9) + Dot(-3, 5) + Arc(-1, 0, 4, "0.0000", "1.0000"),
       "the calculator cannot read this drawing's program: the dot { #-3 #5 } has a negative number, and a "
       "binary integer with a sign is Invalid Syntax"},
      {Arc(10, 10, -4, "0.0000", "1.0000") + Note(-1, 3, "x", 1),
       "the calculator cannot read this drawing's "
       "program: the note at { #-1 #3 } has a negative number, and a binary integer with a sign is Invalid Syntax"},
      {Arc(10, 10, -4, "0.0000", "1.0000"),
       "the calculator cannot read this drawing's program: the arc "
       "{ #10 #10 } #-4 has a negative number, and a binary integer with a sign is Invalid Syntax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    test::WriteFile(dir + "/pic.48", Header + c.body + End);
    std::remove((dir + "/pic.grob").c_str());
    ASSERT_EQ(Plotix(dir, "--grob pic.48 pic.grob"), 0);
    EXPECT_EQ(test::ReadFile(dir + "/err.txt"), c.line.empty() ? "" : "plotix: pic.48: " + c.line + "\n");
    GrobBitmap b;
    EXPECT_TRUE(ReadGrobFileText(test::ReadFile(dir + "/pic.grob"), b));
  }
}

TEST(GrobExport, ExitCodesAndMessages) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", Picture);
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"--grob pic.48 out.grob", 0}, {"--grob missing.48 out.grob", 2},    {"--grob . out.grob", 2},
      {"--grob pic.48", 64},         {"--grob pic.48 out.grob extra", 64}, {"--grob pic.48 no/such/dir/out.grob", 1},
      {"--grob pic.48 .", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Plotix(dir, c.args), c.code) << c.args;
    const std::string err = test::ReadFile(dir + "/err.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.code == 0 ? 0 : 1) << c.args << err;
  }
  GrobBitmap b;
  EXPECT_TRUE(ReadGrobFileText(test::ReadFile(dir + "/out.grob"), b));
}

}  // namespace
}  // namespace plotix
