// The graphics device: BGI-style operations over an in-memory framebuffer of
// colour numbers (one byte per pixel). Its text and image operations are
// declared beside their own files; presentation on a real window is the
// host's business (host.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_image.h"
#include "platform/graphics_text.h"

namespace plotix {

struct Host;

// Graphics error codes, as GraphResult reports them.
constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grInvalidDriver = -4;
constexpr int grFontNotFound = -8;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;

// Write modes and PutImage modes.
constexpr int CopyPut = 0;
constexpr int XorPut = 1;
constexpr int NotPut = 4;

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

// The screen rectangle (absolute, corners included) that holds every pixel
// changed since the host last took it; empty while x2 < x1.
struct DirtyBox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1 || y2 < y1; }
  friend bool operator==(const DirtyBox&, const DirtyBox&) = default;
};

struct Graphics {
  Host* host = nullptr;       // presents the framebuffer; null when there is no screen
  int driver = 0;             // driver number in use
  int mode = 0;               // mode number in use
  std::string driverName;     // CGA, EGAVGA, IBM8514, HERC, ATT, PC3270
  std::string bgiPath;        // kept as given; the drivers are built in
  int width = 0, height = 0;  // 0 until InitGraph succeeded
  uint8_t highest = 0;        // highest colour number of the mode
  std::vector<uint8_t> frame; // width * height colour numbers
  uint64_t generation = 0;    // incremented by every change of the framebuffer
  DirtyBox dirty;             // where the framebuffer changed since TakeDirtyBox
  ViewPort view;
  int writeMode = CopyPut;
  uint8_t colour = 0;         // drawing colour
  int fillPattern = 1;        // 1 solid
  uint8_t fillColour = 0;
  TextStyle text;
  int result = grOk;          // last error, read and reset by GraphResult
  std::vector<ScaledFont> scaledFonts;  // the cell sizes text was drawn in
};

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
uint8_t GetPixel(const Graphics& g, int x, int y);      // absolute screen position; 0 outside
void SetFillStyle(Graphics& g, int pattern, int colour);
// Fills the 4-connected area around the seed (viewport-relative) up to
// pixels that show the border colour, within the clipping viewport.
void FloodFill(Graphics& g, int x, int y, int border);
void RestoreCrtMode(Graphics& g);
void SetGraphMode(Graphics& g, int mode);
void CloseGraph(Graphics& g);

// The box of the pixels changed since the previous call (the whole screen
// after a mode change), emptied by the call.
DirtyBox TakeDirtyBox(Graphics& g);

// Present the framebuffer now if a display frame is due (used while an
// exclusive-or figure is up, so that it is seen steadily).
void PresentFigure(Graphics& g);

// The sixteen EGA colours as 0xRRGGBB, by colour number (the PC's text
// colours too).
inline constexpr uint32_t kEgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// RGB of a colour number in the current mode (black 0, EGA palette in
// 16-colour modes, the highest colour white).
uint32_t PaletteRGB(const Graphics& g, uint8_t colour);

}  // namespace plotix
