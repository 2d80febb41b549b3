// The pointer over the page's canvas at the CSS scales the page uses (and a
// zoomed page's fractional ones): every CSS pixel of a frame pixel's block
// maps to it, the block's edges included.
#include <gtest/gtest.h>

#include "web/pointer_map.h"

namespace plotix {
namespace {

TEST(PointerMap, WholeScalesMapEachBlockToItsPixel) {
  constexpr int W = 640, H = 480;
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    const double shownW = W * scale, shownH = H * scale;
    for (int fx : {0, 1, 319, 639})
      for (int dx = 0; dx < scale; ++dx) {
        const FramePoint p = PointerToFrame(fx * scale + dx + 0.5, 0, shownW, shownH, W, H);
        EXPECT_EQ(p.x, fx);
      }
    EXPECT_EQ(PointerToFrame(0, H * scale - 0.25, shownW, shownH, W, H).y, H - 1);
    EXPECT_EQ(PointerToFrame(2.0 * scale, 3.0 * scale, shownW, shownH, W, H).x, 2);  // a block's first CSS pixel
    EXPECT_EQ(PointerToFrame(2.0 * scale, 3.0 * scale, shownW, shownH, W, H).y, 3);
  }
}

TEST(PointerMap, FractionalScalesOutsideAndEmptyCanvas) {
  // 1.5 CSS pixels a frame pixel (a zoomed page): 15 CSS pixels are 10 frame pixels.
  EXPECT_EQ(PointerToFrame(14.9, 15.0, 960, 720, 640, 480).x, 9);
  EXPECT_EQ(PointerToFrame(14.9, 15.0, 960, 720, 640, 480).y, 10);
  // Left of and above the canvas (a pointer held by a press): below zero.
  EXPECT_EQ(PointerToFrame(-0.5, -3, 1280, 960, 640, 480).x, -1);
  EXPECT_EQ(PointerToFrame(-0.5, -3, 1280, 960, 640, 480).y, -2);
  EXPECT_EQ(PointerToFrame(1290, 0, 1280, 960, 640, 480).x, 645);
  // A canvas not laid out yet.
  EXPECT_EQ(PointerToFrame(10, 10, 0, 0, 640, 480).x, 0);
}

}  // namespace
}  // namespace plotix
