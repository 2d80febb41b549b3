// Short random sessions over several seeds and screen sizes; a longer run
// is `plotix_monkey --seed S --events N`.
#include <gtest/gtest.h>

#include "proof/monkey.h"

namespace plotix::test {
namespace {

struct MonkeyRun {
  uint64_t seed;
  int16_t driver;
  long events;
  bool full;  // begin with a full heap
};

// Names the run in test listings (the default prints its bytes).
void PrintTo(const MonkeyRun& r, std::ostream* os) {
  *os << "seed " << r.seed << ", driver " << r.driver << ", " << r.events << " events" << (r.full ? ", full heap" : "");
}

class Monkey : public ::testing::TestWithParam<MonkeyRun> {};

TEST_P(Monkey, InvariantsHoldAfterEveryCommand) {
  MonkeyOptions o;
  o.seed = GetParam().seed;
  o.driver = GetParam().driver;
  o.events = GetParam().events;
  o.fillFirst = GetParam().full;
  const MonkeyResult r = RunMonkey(o);
  EXPECT_TRUE(r.ok) << r.failure;
  EXPECT_GE(r.events, o.events);
}

// VGA 640x480 (detected), EGA 640x350, CGA 640x200 and the 256-colour
// screen; two sessions run on a full heap.
INSTANTIATE_TEST_SUITE_P(Seeds, Monkey,
                         ::testing::Values(MonkeyRun{1, 0, 1500, false}, MonkeyRun{2, 3, 1500, false},
                                           MonkeyRun{3, 1, 1500, true}, MonkeyRun{4, 6, 1500, true}));

}  // namespace
}  // namespace plotix::test
