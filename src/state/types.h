// Shared value types: calculator pixels (screen pixels are the platform's).
#pragma once
#include <cstdint>

#include "platform/screen_point.h"

namespace plotix {

// A calculator pixel: column x (0..130) and row y (0..63).
struct CalcPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const CalcPoint&, const CalcPoint&) = default;
};

}  // namespace plotix
