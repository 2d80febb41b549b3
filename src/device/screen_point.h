// A screen pixel and the 16-bit arithmetic of the original's integers.
#pragma once
#include <cstdint>

namespace plotix {

// A screen pixel, x to the right and y downwards from the top-left corner.
struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// 16-bit wrap-around arithmetic, as the original's integers behave.
inline int16_t Wrap16(long v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

}  // namespace plotix
