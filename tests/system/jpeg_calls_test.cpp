#include "system/jpeg_calls.h"

#include <gtest/gtest.h>

namespace plotix {
namespace {

// The reading itself is image_read_test's; here the loading and its failure.
TEST(JpegCalls, TheLibraryGivesEveryFunctionAndAMissingOneIsNamed) {
  JpegCalls calls;
  std::string error;
  ASSERT_TRUE(LoadJpegCalls(calls, JpegLibrary, error)) << error;
  jpeg_error_mgr errors{};
  EXPECT_EQ(calls.stdError(&errors), &errors);
  EXPECT_NE(calls.resyncToRestart, nullptr);

  EXPECT_FALSE(LoadJpegCalls(calls, "libplotix-no-such-library.so.62", error));
  EXPECT_NE(error.find("libplotix-no-such-library.so.62"), std::string::npos) << error;
  EXPECT_EQ(calls.stdError, nullptr);  // nothing half filled
  EXPECT_EQ(calls.readScanlines, nullptr);
}

}  // namespace
}  // namespace plotix
