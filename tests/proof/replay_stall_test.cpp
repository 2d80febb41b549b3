// A mouse event that the running loop does not read must not stall the
// replay: the driver counts it and the main loop acts on it afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/harness.h"

namespace plotix::test {
namespace {

TEST(ReplayStall, RightClickDuringArcEntryIsUndoneAfterwards) {
  RunSetup setup;
  // Centre, radius point 10 to the right, then the end angle: the right
  // click in the end-angle phase is not read by the arc entry.
  setup.script = "key a\nkey Enter\nmove 10 0\nkey Enter\nkey F1\nmove 0 -10\nclick right\nkey Enter\n";
  const RunResult r = RunPlotix(setup);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  const auto m = Messages(r.trace);
  ASSERT_GE(m.size(), 2u) << r.trace;
  EXPECT_EQ(m[m.size() - 2], "(66, 33) 10, 6.2832, 7.0686");
  EXPECT_EQ(m.back(), "Arc Removed");
}

}  // namespace
}  // namespace plotix::test
