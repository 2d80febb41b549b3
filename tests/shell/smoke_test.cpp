/*
 * Checks that 70000 wraps to 70000 - 65536 = 4464.
 */
#include <gtest/gtest.h>
#include "state/types.h"
TEST(Types, Wrap16) { EXPECT_EQ(plotix::Wrap16(70000), 4464); }
