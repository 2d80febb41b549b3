// Child programs that misbehave, end to end through the real executable:
// output that crashed the terminal library, jobs left running, a child that
// stops itself or never ends. The editor survives each, and the drawing too.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/script.h"

namespace plotix::test {
namespace {

const std::string Dot = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n{ #66 #33 } PIXON\r\n\\>>\r\n";
// A dot at the cursor's start (66, 33), then "o" answered with y.
const std::string DotThenShell = "key d\nkey Enter\nkey o\n" + Typed("y");
const std::string SaveDot = "key s\n" + Typed("pic.48");

TEST(HostileChildren, OutputThatCrashedTheTerminalLeavesTheDrawingIntact) {
  // Printed by a program the shell runs: each of these ended the editor
  // with SIGSEGV inside the terminal library, the drawing unsaved.
  RunSetup setup;
  setup.files["crash.sh"] =
      "printf '\\033[;;;;;;;;;;;;;;;;;;;;m'\n"
      "printf '\\033[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mprompt\\033[m\\n'\n"
      "printf '\\201\\341\\204\\277\\033[242b\\n'\n"
      "printf '\\033P$qQ\\a'\n"
      // 200 KB of seeded random escape sequences, bytes beyond ASCII among them
      "LC_ALL=C awk 'BEGIN { srand(7); a = \"\\033[;:0123456789m?Hb$qP]\\\\\\a\"\n"
      "  for (i = 0; i < 200000; i++) { r = rand(); if (r < 0.9) printf \"%s\", substr(a, int(r / 0.9 * 24) + 1, 1);\n"
      "    else printf \"%c\", 128 + int((r - 0.9) * 1270) } }'\n"
      "printf '\\033\\\\\\033c\\ncrash.sh done\\n'\n";
  setup.script = DotThenShell + Typed("sh crash.sh") + Typed("exit") + SaveDot;
  const RunResult r = RunPlotix(setup);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.trace.find("screen: crash.sh done"), std::string::npos) << r.trace;
  EXPECT_TRUE(Shown(r.trace, "Save Complete")) << r.trace;
  EXPECT_EQ(r.File("pic.48"), Dot);
}

}  // namespace
}  // namespace plotix::test
