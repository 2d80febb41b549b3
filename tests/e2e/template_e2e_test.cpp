// The template in whole sessions of the real executable: shown in the
// --screenshot as on the screen, hidden and shown again by F3, and never in
// the saved file, the trace, Redraw or Undo; an unreadable image ends the
// editor with exit 2 before it starts.
#include <gtest/gtest.h>

#include "device/graphics.h"
#include "support/harness.h"
#include "support/images.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::RunPlotix;
using test::RunResult;
using test::RunSetup;

// The Canvas of the 640 x 480 screen: from (188, 175), 262 x 128.
constexpr int CanvasX = 188, CanvasY = 175;

// Dark on calculator columns 0 to 69 (with --threshold 128).
const std::string HalfDark = test::PngBytes(test::GreyImage(131, 64, [](int x, int) { return x < 70 ? 0 : 255; }));

RunResult Session(bool withTemplate, const std::string& keys) {
  RunSetup s;
  s.files["half.png"] = HalfDark;
  // A line, saved; then Redraw, Undo and Undo again (it comes back).
  s.script = "key l\nkey Enter\nmove 30 10\nkey Enter\nkey s\n" + test::Typed("pic.48") +
             "key r\nkey Backspace\nkey Backspace\n" + keys;
  if (withTemplate) s.args = {"--template", "half.png", "--threshold", "128"};
  return RunPlotix(s);
}

test::PngImage Shot(const RunResult& r) {
  test::PngImage img;
  EXPECT_TRUE(test::ReadPng(r.dir + "/shot.png", img));
  return img;
}

TEST(TemplateSession, ShownInTheScreenshotHiddenByF3NeverSaved) {
  const RunResult plain = Session(false, ""), shown = Session(true, "");
  const RunResult hidden = Session(true, "key F3\n"), again = Session(true, "key F3\nkey F3\n");
  for (const RunResult* r : {&plain, &shown, &hidden, &again}) {
    ASSERT_EQ(r->exitCode, 3) << r->err;
    EXPECT_EQ(r->File("pic.48"), plain.File("pic.48")) << "the saved file knows no template";
    EXPECT_EQ(r->trace, plain.trace) << "no message, no command";
  }
  ASSERT_FALSE(plain.File("pic.48").empty());
  const test::PngImage a = Shot(plain), b = Shot(shown);
  EXPECT_EQ(Shot(hidden).rgb, a.rgb) << "F3 hides it";
  EXPECT_EQ(Shot(again).rgb, b.rgb) << "F3 again shows it";
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  int under = 0, wrong = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool onCanvas = x >= CanvasX && x < CanvasX + 262 && y >= CanvasY && y < CanvasY + 128;
      const bool dark = onCanvas && (x - CanvasX) / 2 < 70 && a.At(x, y) == 0;
      under += dark;
      wrong += b.At(x, y) != (dark ? OverlayRgb : a.At(x, y));
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(under, 70 * 2 * 128 - 200) << "the template's dark half, less the line and the cursor";
}

TEST(TemplateSession, AnUnreadableImageEndsTheEditorFirst) {
  for (const char* args : {"--template cut.png", "--template missing.png", "--template pic.48"}) {
    RunSetup s;
    s.files["cut.png"] = HalfDark.substr(0, HalfDark.size() / 2);
    s.files["pic.48"] = "%%HP: T(3)A(D)F(.);\r\n";
    s.script = "key q\nkey y\n";
    std::string a = args;
    s.args = {a.substr(0, a.find(' ')), a.substr(a.find(' ') + 1)};
    const RunResult r = RunPlotix(s);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(r.err.rfind("plotix: cannot read " + s.args[1], 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_FALSE(r.Has("shot.png")) << "nothing started";
  }
  RunSetup s;
  s.args = {"--invert"};
  EXPECT_EQ(RunPlotix(s).exitCode, 64) << "an image option without --template";
}

}  // namespace
}  // namespace plotix
