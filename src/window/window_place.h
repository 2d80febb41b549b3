// Where the first window goes: a pure function of the display's usable area,
// the frame the window manager puts round the window, and the picture's size.
#pragma once

namespace plotix::window {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

// The window manager's frame: how far it reaches beyond the window's inside
// on each side (the title bar is usually the top).
struct Borders {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The window's inside: its place on the screen and its size, and the scale
// of the picture in it.
struct FirstWindow {
  int x = 0, y = 0, w = 0, h = 0;
  int scale = 1;
};

// The largest whole scale at which the window, frame included, fits the
// usable area (1 at least), centred in it; a window that does not fit even
// at scale 1 has its frame's top-left corner at the area's, so that its
// title bar can be reached.
FirstWindow PlaceFirstWindow(const Area& usable, const Borders& frame, int width, int height);

}  // namespace plotix::window
