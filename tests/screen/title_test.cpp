// The window title: the command the CommandLine shows (or where the help is)
// and the calculator pixel under the cursor, the one Enter would report.
#include <gtest/gtest.h>

#include "screen/cursor.h"
#include "host/host.h"
#include "screen/screen.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace plotix {
namespace {

const std::string Dash = " \u2014 ";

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
    EXPECT_EQ(t.host.title, "PLOTIX" + Dash + "F1 help" + Dash + at);
    HandleKey(p);
    EXPECT_EQ(WindowTitle(p), "PLOTIX" + Dash + "Add Line" + Dash + at);
    MouseMove(p, -1000, 0);  // off the Canvas, over the left menu
    EXPECT_EQ(WindowTitle(p), "PLOTIX" + Dash + "Add Line");
    HandleKey(p);  // x ends the command
    MouseMove(p, 0, -1000);
    EXPECT_EQ(WindowTitle(p), "PLOTIX" + Dash + "F1 help");
  }
}

// After each command the title names what the CommandLine then shows: the
// commands that rebuild the screen leave it blank, whatever CommandText holds.
TEST(WindowTitle, FollowsTheCommandLineAfterEachCommand) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", "x\r\n");
  struct Case {
    const char* script;
    std::string fileName;
    const char* command;  // on the CommandLine afterwards
  } cases[] = {
      {"key t\nkey Enter\n", dir + "/pic.48", "F1 help"},  // the transfer ran: screen rebuilt
      {"key t\nkey Enter\n", dir + "/none.48", "To48"},    // "File not found": To48 kept
      {"key o\nkey n\nkey Enter\n", "", "F1 help"},        // the shell declined
      {"key o\nkey y\nkey Enter\n", "", "F1 help"},        // the shell ran
      {"key l\nkey F1\nkey x\n", "", "F1 help"},           // help ends the command
      {"key d\n", "", "Add Dot"},
  };
  for (const Case& c : cases) {
    test::TestProgram t(9, c.script);
    Program& p = t.p();
    p.settings.TransferPath = p.settings.ShellPath = "/bin/true";
    p.FileName = c.fileName;
    try {
      for (;;) HandleKey(p);
    } catch (const ReplayFinished&) {
    }
    EXPECT_EQ(WindowTitle(p), "PLOTIX" + Dash + c.command + Dash + "66, 33") << c.script << c.fileName;
  }
}

}  // namespace
}  // namespace plotix
