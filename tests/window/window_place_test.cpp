// The first window's scale and place over a table of screens: the largest
// whole scale whose window, frame included, fits the usable area, 1 at
// least, and the window wholly on the screen.
#include "window/window_place.h"

#include <gtest/gtest.h>

namespace plotix::window {
namespace {

TEST(FirstWindow, LargestWholeScaleThatFitsWithTheFrameCentredOnTheScreen) {
  const Borders openbox{1, 1, 20, 5}, none{};
  struct Case {
    Area usable;
    Borders frame;
    int width, height;
    FirstWindow expected;
  };
  const Case cases[] = {
      // A laptop's 1366 x 768 and the 1024 x 768 screen: scale 2 would be
      // 960 rows high, so scale 1, centred below the title bar.
      {{0, 0, 1366, 768}, openbox, 640, 480, {363, 151, 640, 480, 1}},
      {{0, 0, 1024, 768}, openbox, 640, 480, {192, 151, 640, 480, 1}},
      // A 900-line screen with a panel of 30 at the top.
      {{0, 30, 1600, 870}, openbox, 640, 480, {480, 232, 640, 480, 1}},
      // Full HD with a panel: 960 + 25 fits 1050.
      {{0, 0, 1920, 1050}, openbox, 640, 480, {320, 52, 1280, 960, 2}},
      {{0, 0, 1600, 1200}, none, 640, 480, {160, 120, 1280, 960, 2}},
      // Exactly room for the frame at scale 2, and one row less.
      {{0, 0, 1282, 985}, openbox, 640, 480, {1, 20, 1280, 960, 2}},
      {{0, 0, 1282, 984}, openbox, 640, 480, {321, 259, 640, 480, 1}},
      {{0, 0, 3840, 2160}, openbox, 640, 480, {640, 127, 2560, 1920, 4}},
      // The CGA screen, 640 x 200: wide before it is high.
      {{0, 0, 1366, 768}, openbox, 640, 200, {43, 191, 1280, 400, 2}},
      // A second display to the right of the first.
      {{1920, 0, 1280, 1024}, openbox, 640, 480, {2240, 279, 640, 480, 1}},
      // Too small even at scale 1: the frame's corner at the area's.
      {{0, 0, 800, 480}, openbox, 640, 480, {80, 20, 640, 480, 1}},
      {{10, 10, 600, 400}, openbox, 640, 480, {11, 30, 640, 480, 1}},
  };
  for (const Case& c : cases) {
    const FirstWindow f = PlaceFirstWindow(c.usable, c.frame, c.width, c.height);
    SCOPED_TRACE(std::to_string(c.usable.w) + "x" + std::to_string(c.usable.h));
    EXPECT_EQ(f.scale, c.expected.scale);
    EXPECT_EQ(f.w, c.expected.w);
    EXPECT_EQ(f.h, c.expected.h);
    EXPECT_EQ(f.x, c.expected.x);
    EXPECT_EQ(f.y, c.expected.y);
    // Wholly on the screen, frame included, whenever it fits at all.
    if (f.w + c.frame.left + c.frame.right <= c.usable.w && f.h + c.frame.top + c.frame.bottom <= c.usable.h) {
      EXPECT_GE(f.x - c.frame.left, c.usable.x);
      EXPECT_GE(f.y - c.frame.top, c.usable.y);
      EXPECT_LE(f.x + f.w + c.frame.right, c.usable.x + c.usable.w);
      EXPECT_LE(f.y + f.h + c.frame.bottom, c.usable.y + c.usable.h);
    }
  }
}

}  // namespace
}  // namespace plotix::window
