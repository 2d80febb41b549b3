// The first window's scale and place (window_place.h).
#include "window/window_place.h"

#include <algorithm>

namespace plotix::window {

FirstWindow PlaceFirstWindow(const Area& usable, const Borders& frame, int width, int height) {
  FirstWindow f;
  const int roomW = usable.w - frame.left - frame.right, roomH = usable.h - frame.top - frame.bottom;
  if (width > 0 && height > 0) f.scale = std::max(1, std::min(roomW / width, roomH / height));
  f.w = width * f.scale;
  f.h = height * f.scale;
  // Centred in the room the frame leaves, but never with the frame's top or
  // left beyond the area's.
  f.x = usable.x + frame.left + std::max(0, (roomW - f.w) / 2);
  f.y = usable.y + frame.top + std::max(0, (roomH - f.h) / 2);
  return f;
}

}  // namespace plotix::window
