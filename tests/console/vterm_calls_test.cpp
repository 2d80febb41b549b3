/*
 * Loads the terminal library into a table of function pointers, drives a terminal through that
 * table alone, then checks that a failed load names the library and empties the table.
 */
#include "console/vterm_calls.h"

#include <gtest/gtest.h>

namespace plotix {
namespace {

TEST(VTermCalls, TheLibraryGivesEveryFunctionAndAMissingOneIsNamed) {
  VTermCalls calls;
  std::string error;
  ASSERT_TRUE(LoadVTermCalls(calls, VTermLibrary, error)) << error;
  VTerm* vt = calls.newTerm(25, 80);
  ASSERT_NE(vt, nullptr);
  calls.setUtf8(vt, 1);
  calls.screenReset(calls.obtainScreen(vt), 1);
  calls.inputWrite(vt, "ab", 2);
  VTermPos pos{};
  calls.stateGetCursorPos(calls.obtainState(vt), &pos);
  EXPECT_EQ(pos.col, 2);
  // Must come before the next load, which clears the pointer used here to free the terminal.
  calls.freeTerm(vt);

  EXPECT_FALSE(LoadVTermCalls(calls, "libplotix-no-such-library.so.0", error));
  EXPECT_NE(error.find("libplotix-no-such-library.so.0"), std::string::npos) << error;
  EXPECT_EQ(calls.newTerm, nullptr);  // nothing half filled
  EXPECT_EQ(calls.screenConvertColorToRgb, nullptr);
}

}  // namespace
}  // namespace plotix
