// The graphics device: BGI-style operations over an in-memory framebuffer of
// colour numbers (one byte per pixel). Its text and image operations are
// declared beside their own files; presentation on a real window is the
// host's business (host.h).
#pragma once
#include <cstdint>
#include <string>

#include "device/graphics_image.h"
#include "device/graphics_state.h"
#include "device/graphics_text.h"

namespace plotix {

// Adapter table: resolution, highest colour and driver name of a driver/mode pair.
struct AdapterMode {
  int width, height;
  uint8_t highest;
  const char* driverName;
};
// The adapter mode for a driver number and mode as the settings choose them;
// false for a driver number outside 1..10.
bool LookUpAdapter(int driver, int mode, AdapterMode& out);

void InitGraph(Graphics& g, int16_t& driver, int16_t& mode, const std::string& path);
int GraphResult(Graphics& g);
std::string GetDriverName(const Graphics& g);
int GetMaxX(const Graphics& g);
int GetMaxY(const Graphics& g);
void SetViewPort(Graphics& g, int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort(Graphics& g);
void ClearDevice(Graphics& g);
void SetWriteMode(Graphics& g, int mode);
void Line(Graphics& g, int x1, int y1, int x2, int y2);
void Rectangle(Graphics& g, int x1, int y1, int x2, int y2);
uint8_t GetPixel(const Graphics& g, int x, int y);  // absolute screen position; 0 outside
void SetFillStyle(Graphics& g, int pattern, int colour);
// Fills the 4-connected area around the seed (viewport-relative) up to
// pixels that show the border colour, within the clipping viewport.
void FloodFill(Graphics& g, int x, int y, int border);
// The mode calls change only the framebuffer; the caller has the host follow
// them (HostOpenDisplay after InitGraph, HostHideDisplay after
// RestoreCrtMode, HostShowDisplay after SetGraphMode, HostCloseDisplay
// after CloseGraph).
void RestoreCrtMode(Graphics& g);
void SetGraphMode(Graphics& g, int mode);
void CloseGraph(Graphics& g);

// The box of the pixels changed since the previous call (the whole screen
// after a mode change), emptied by the call.
FrameBox TakeDirtyBox(Graphics& g);

// The sixteen EGA colours as 0xRRGGBB, by colour number (the PC's text
// colours too).
inline constexpr uint32_t EgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// RGB of a colour number in the current mode (black 0, EGA palette in
// 16-colour modes, the highest colour white; the overlay colour dim).
uint32_t PaletteRGB(const Graphics& g, uint8_t colour);
// A colour number the framebuffer never holds, for what the presentation
// lays under the drawing (the template): above the mode's highest (the
// painter masks colours to it), or in the 256-colour mode 128, which no
// colour the program draws with gives, even by exclusive-or. Modes of two
// colours have none: PaletteRGB shows it as the mode's own colour.
uint8_t OverlayColour(const Graphics& g);
constexpr uint32_t OverlayRgb = 0x2e3f57;  // a dim slate blue, no EGA colour

}  // namespace plotix
