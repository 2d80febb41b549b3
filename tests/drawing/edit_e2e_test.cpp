/*
 * Runs the whole program on scripted input and checks the order of the messages in its trace. This
 * covers how keys and the right button reach the edit commands and undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/script.h"

namespace plotix::test {
namespace {

// Whether `expected` occurs in `shown` in this order (other messages between).
bool InOrder(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
  // Counts the expected messages matched so far. A text listed twice needs two separate messages.
  std::size_t i = 0;
  for (const auto& m : shown)
    if (i < expected.size() && m == expected[i]) ++i;
  return i == expected.size();
}

TEST(EditEndToEnd, DeleteCopyAndUndoByKeysAndRightButton) {
  RunSetup run;
  // The copy spans (64,30)-(70,36) around both dots. Outside a selection the right button acts
  // like Backspace, so the last three inputs give Uncopied, Recopied, Uncopied.
  run.script = "key d\nkey Enter\n" + Repeat("key Right", 2) +
               "key Enter\n"                   // dots 66,33 68,33
               "key D\nkey Left\nkey Enter\n"  // both at distance 1: the first goes
               "key Backspace\nkey Backspace\nkey Backspace\n"
               "key c\n" +
               Repeat("key Up", 3) + Repeat("key Left", 3) + "key Enter\n" + Repeat("key Right", 6) +
               Repeat("key Down", 6) + "key Enter\n" + Repeat("key Down", 10) +
               "key Enter\n"
               "key Backspace\nclick right\nkey Backspace\n";
  RunResult r = RunPlotix(run);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  std::vector<std::string> shown = Messages(r.trace);
  EXPECT_TRUE(InOrder(shown, {"66, 33", "68, 33", "66, 33", "Dot Added", "Dot Removed", "Dot Added", "64, 30",
                              "Copying area", "Copy Complete", "Uncopied", "Recopied", "Uncopied"}))
      << r.trace;
}

TEST(EditEndToEnd, RightButtonCancelsTheSelectionWithoutUndoing) {
  RunSetup run;
  // The click falls between the two corners of a move, so it must just cancel; Backspace then
  // undoes the dot.
  run.script = "key d\nkey Enter\nkey m\nkey Enter\n" + Repeat("key Right", 4) + "click right\n" + "key Backspace\n";
  RunResult r = RunPlotix(run);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  std::vector<std::string> shown = Messages(r.trace);
  EXPECT_TRUE(InOrder(shown, {"66, 33", "66, 33", "", "Dot Removed"})) << r.trace;
  // Had the click undone the dot as well, Backspace would have added it again.
  EXPECT_FALSE(InOrder(shown, {"Dot Removed", "Dot Added"})) << "one undo only";
}

}  // namespace
}  // namespace plotix::test
