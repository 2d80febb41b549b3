// The graphics device: BGI-style operations over an in-memory framebuffer of
// colour numbers (one byte per pixel). Presentation on a real window is the
// host's business (host.h); this file is portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_point.h"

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

// Fonts.
constexpr int DefaultFont = 0;
constexpr int SmallFont = 2;

// A rectangle of colour numbers as GetImage reads it.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

struct TextStyle {
  int font = DefaultFont;
  int direction = 0;      // kept; text is always drawn horizontally
  int charSize = 1;
  bool userSize = false;  // SetUserCharSize replaces charSize for the stroked font
  int multX = 1, divX = 1, multY = 1, divY = 1;
};

// The stroked font scaled to one cell size: per glyph its strokes as
// integer segments from the cell's top-left corner and the box they cover,
// worked out when the glyph is first drawn at that size, so that text needs
// no rounding each time it is drawn.
struct ScaledStroke {
  long x1, y1, x2, y2;
};
struct ScaledGlyph {
  bool built = false;
  long left = 0, top = 0, right = -1, bottom = -1;  // empty box: no ink
  std::vector<ScaledStroke> strokes;
  std::vector<ScreenPoint> pixels;  // the strokes' pixels, each once, row by row
};
struct ScaledFont {
  int cellWidth = 0, cellHeight = 0;
  std::vector<ScaledGlyph> glyphs;  // by index in the font's glyph table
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
  ViewPort view;
  int writeMode = CopyPut;
  uint8_t colour = 0;         // drawing colour
  int fillPattern = 1;        // 1 solid
  uint8_t fillColour = 0;
  TextStyle text;
  int result = grOk;          // last error, read and reset by GraphResult
  bool active = false;        // graphics mode on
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

int RegisterBGIfont(Graphics& g);  // the linked small stroked font: answers 2
void InitGraph(Graphics& g, int16_t& driver, int16_t& mode, const std::string& path);
int GraphResult(Graphics& g);
std::string GetDriverName(const Graphics& g);
int GetMaxX(const Graphics& g);
int GetMaxY(const Graphics& g);
void SetViewPort(Graphics& g, int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort(Graphics& g);
void ClearDevice(Graphics& g);
void SetColor(Graphics& g, int colour);
void SetWriteMode(Graphics& g, int mode);
void Line(Graphics& g, int x1, int y1, int x2, int y2);
void Rectangle(Graphics& g, int x1, int y1, int x2, int y2);
void PutPixel(Graphics& g, int x, int y, int colour);   // viewport-relative, clipped
uint8_t GetPixel(const Graphics& g, int x, int y);      // absolute screen position; 0 outside
void SetFillStyle(Graphics& g, int pattern, int colour);
// Fills the 4-connected area around the seed (viewport-relative) up to
// pixels that show the border colour, within the clipping viewport.
void FloodFill(Graphics& g, int x, int y, int border);
// Bytes of our image format for a screen rectangle: a 4-byte header (16-bit
// width and height) and one colour number per pixel.
unsigned ImageSize(int x1, int y1, int x2, int y2);
// GetImage and PutImage count from the viewport origin, as in BGI. Pixels off
// the screen read as 0; PutImage is clipped like every other write, and its
// modes are 0 copy, 1 exclusive-or, 2 or, 3 and, 4 complement.
void GetImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& out);
void PutImage(Graphics& g, int x, int y, const Image& img, int mode);
// The same writes as PutImage of img at each of the n points in turn, with
// one clip computation for them all: the pixel blocks of a whole line or arc
// in one call.
void PutImageAt(Graphics& g, const Image& img, int mode, const ScreenPoint* points, std::size_t n);
// Text: the 8 x 8 bitmap font (size n scales it n times) or the stroked
// font at a fixed pitch (cell sizes in graphics.cpp); placed by the top-left
// corner, clipped, drawn in the drawing colour in copy mode. Size 0 selects
// the user character size; any other size clears it.
void SetTextStyle(Graphics& g, int font, int direction, int charSize);
void SetUserCharSize(Graphics& g, int multX, int divX, int multY, int divY);
void OutTextXY(Graphics& g, int x, int y, const std::string& text);
int TextWidth(const Graphics& g, const std::string& text);
int TextHeight(const Graphics& g, const std::string& text);
void RestoreCrtMode(Graphics& g);
void SetGraphMode(Graphics& g, int mode);
void CloseGraph(Graphics& g);

// Present the framebuffer now if a display frame is due (used while an
// exclusive-or figure is up, so that it is seen steadily).
void PresentFigure(Graphics& g);

// RGB of a colour number in the current mode (black 0, EGA palette in
// 16-colour modes, the highest colour white).
uint32_t PaletteRGB(const Graphics& g, uint8_t colour);

}  // namespace plotix
