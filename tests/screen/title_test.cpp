// The window title: the active command and the calculator pixel under the
// cursor, the one Enter would report.
#include <gtest/gtest.h>

#include "screen/cursor.h"
#include "host/host.h"
#include "screen/screen.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace plotix {
namespace {

// The coordinates Enter shows with no command active ("x, y").
std::string ReportedPixel(Program& p) {
  UpdateCursorPos(p);
  ShowCursorPos(p);
  return p.texts.MessageText;
}

TEST(WindowTitle, NamesTheCommandAndThePixelUnderTheCursor) {
  for (int16_t driver : {int16_t{9}, int16_t{1}, int16_t{3}}) {  // 640 x 480, 640 x 200, 640 x 350
    test::TestProgram t(driver, "key l\nkey x\n");
    Program& p = t.p();
    MouseMove(p, 7, -3);
    const std::string at = ReportedPixel(p);
    ASSERT_TRUE(KeyPressed(p));  // each keyboard poll hands the title over
    EXPECT_EQ(t.host.title, "PLOTIX \u2014 " + at);
    HandleKey(p);
    EXPECT_EQ(WindowTitle(p), "PLOTIX \u2014 Add Line \u2014 " + at);
    MouseMove(p, -1000, 0);  // off the Canvas, over the left menu
    EXPECT_EQ(WindowTitle(p), "PLOTIX \u2014 Add Line");
    HandleKey(p);  // x ends the command
    MouseMove(p, 0, -1000);
    EXPECT_EQ(WindowTitle(p), "PLOTIX");
  }
}

}  // namespace
}  // namespace plotix
