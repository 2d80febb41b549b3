// The real executable, headless, driven by replay scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace plotix {
namespace {

using test::RunPlotix;
using test::RunSetup;

// Leaves the settings at the harness defaults, so a case built with it varies only the script and
// the arguments.
RunSetup Input(const std::string& script, std::vector<std::string> args = {}) {
  RunSetup s;
  s.script = script;
  s.args = std::move(args);
  return s;
}

RunSetup WithOpt(const std::string& opt) {
  RunSetup s;
  s.opt = opt;
  return s;
}

// Keeps the harness from writing the settings file at all, unlike WithOpt, which replaces its
// text.
RunSetup WithoutOpt() {
  RunSetup s;
  s.writeOpt = false;
  return s;
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST(Spine, ExitCodes) {
  struct Case {
    const char* name;
    RunSetup setup;
    int code;
    // An empty string is found in every text, so "" puts no condition on stderr. In BadScriptLine
    // the "2" is the number of the line that can't be read.
    const char* stderrHas;
  } cases[] = {
      {"QuitYes", Input("key q\nkey y\nkey Enter\n"), 0, ""},
      {"ScriptRunsOut", Input("key q\nkey n\nkey Enter\n"), 3, ""},
      {"BadScriptLine", Input("key q\nwiggle 3\n"), 64, "2"},
      {"UnknownOption", Input("", {"--frobnicate"}), 64, "--frobnicate"},
      {"MissingArgument", Input("", {"--record"}), 64, "--record"},
      {"NoSettingsFile", WithoutOpt(), 2, "PLOTIX.opt"},
      {"MalformedDriver", WithOpt("9x\n/bin/sh\n"), 106, "PLOTIX.opt"},
      {"BadDriverNumber", WithOpt("11\n"), 1, "Program requires a graphics display. -4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = RunPlotix(c.setup);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_TRUE(Contains(r.err, c.stderrHas)) << r.err;
  }
}

TEST(Spine, QuitAsksAndTraces) {
  auto r = RunPlotix(Input("key d\nkey x\nkey Q\ntext yes\nkey Enter\nkey q\nkey Y\nkey Enter\n"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The second key clears the command, which shows as an empty command line right after "Add Dot".
  EXPECT_TRUE(Contains(r.trace, "command: Add Dot\ncommand: \n")) << r.trace;
  EXPECT_TRUE(Contains(r.trace, "command: QUIT\nmessage: Really Quit? (y/n) _\n")) << r.trace;
  // The underscore follows the typed text, so the prompt is traced again as the answer grows.
  EXPECT_TRUE(Contains(r.trace, "message: Really Quit? (y/n) yes_\n")) << r.trace;
  EXPECT_TRUE(r.Has("shot.png"));
}

TEST(Spine, EnterAtStartAndNoMouse) {
  auto r = RunPlotix(Input("key Enter\n", {"--no-mouse"}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Contains(r.err, "Mouse Driver not Found")) << r.err;
  // Enter with no command selected reports the cursor position. 66, 33 is the starting point from
  // which the mouse test below counts.
  EXPECT_EQ(test::Messages(r.trace), std::vector<std::string>{"66, 33"});
}

// Expected positions are the start 66, 33 plus the scripted motion: 3 0 gives 69, 33 and 5 -1
// gives 71, 32. Exit code 3 means the script ran out, 0 that Quit was confirmed.
TEST(Spine, MousePollsAfterEachPass) {
  struct Case {
    const char* name;
    const char* script;
    int code;
    std::vector<std::string> messages;
  } cases[] = {
      // Several presses between two polls are one Enter action.
      {"PressesCountOnce", "move 3 0\nclick left 3\n", 3, {"69, 33"}},
      // Motion and presses made while a prompt waits act after it returns.
      {"CountedDuringPrompt",
       "key q\nmove 5 -1\nclick left\nkey n\nkey Enter\n",
       3,
       {"Really Quit? (y/n) _", "Really Quit? (y/n) n_", "71, 32"}},
      // The mouse is still polled in the pass that confirmed Quit.
      {"PolledAfterQuit",
       "key q\nkey y\nmove 1 0\nclick left\nkey Enter\n",
       0,
       {"Really Quit? (y/n) _", "Really Quit? (y/n) y_", "67, 33"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = RunPlotix(Input(c.script));
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    // The full list is compared, so three presses handled as three actions would fail by their
    // extra messages.
    EXPECT_EQ(test::Messages(r.trace), c.messages) << r.trace;
  }
}

TEST(Spine, HelpGoesToStdout) {
  auto r = RunPlotix(Input("", {"--help"}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Contains(r.out, "--replay FILE")) << r.out;
}

// The start screen at 640 x 480 (driver 0 detects VGA) against the committed
// picture. PLOTIX_UPDATE_GOLDEN=1 writes the picture afresh instead.
TEST(Spine, StartScreenMatchesGolden) {
  // Points into the source tree, so an update changes the committed picture itself.
  const std::string golden = std::string(PLOTIX_SOURCE_DIR) + "/tests/golden/start-640x480.png";
  // With an empty script the program ends at once with code 3, and the shot shows the untouched
  // start screen.
  auto r = RunPlotix(Input(""));
  ASSERT_EQ(r.exitCode, 3) << r.err;
  if (const char* update = std::getenv("PLOTIX_UPDATE_GOLDEN"); update && *update == '1') {
    test::WriteFile(golden, r.File("shot.png"));
    // Leaves the test here, so a picture just written is reported as skipped and not as a match.
    GTEST_SKIP() << "golden picture written";
  }
  test::PngImage want, got;
  ASSERT_TRUE(test::ReadPng(golden, want)) << "missing golden picture";
  ASSERT_TRUE(test::ReadPng(r.dir + "/shot.png", got));
  // The sizes must agree before the loop, which indexes both pixel arrays by the length of the
  // first.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int differing = 0;
  for (std::size_t i = 0; i < got.rgb.size(); ++i) differing += got.rgb[i] != want.rgb[i];
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace plotix
