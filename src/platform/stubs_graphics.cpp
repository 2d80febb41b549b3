// TEMPORARY: replaced by the graphics device.
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/replay.h"
namespace plotix {
// Gives the graphics calls bodies that draw nothing and keep no state. The Graphics argument is
// ignored throughout, output parameters keep whatever the caller put in them, and queries return
// fixed results. Code that draws and then reads back therefore gets colour 0 and an untouched
// Image, whatever the order of its calls.
bool LookUpAdapter(int, int, AdapterMode&) { return false; }
int RegisterBGIfont(Graphics&) { return 2; }
void InitGraph(Graphics&, int16_t&, int16_t&, const std::string&) {}
// Zero is the BGI code for no error, so a check made after InitGraph passes.
int GraphResult(Graphics&) { return 0; }
std::string GetDriverName(const Graphics&) { return {}; }
// With GetMaxY this describes a 640 x 350 screen, since both return the last coordinate and not
// the size.
int GetMaxX(const Graphics&) { return 639; }
int GetMaxY(const Graphics&) { return 349; }
void SetViewPort(Graphics&, int, int, int, int, bool) {}
void ClearViewPort(Graphics&) {}
void ClearDevice(Graphics&) {}
void SetColor(Graphics&, int) {}
void SetWriteMode(Graphics&, int) {}
void Line(Graphics&, int, int, int, int) {}
void Rectangle(Graphics&, int, int, int, int) {}
void PutPixel(Graphics&, int, int, int) {}
uint8_t GetPixel(const Graphics&, int, int) { return 0; }
void SetFillStyle(Graphics&, int, int) {}
void FloodFill(Graphics&, int, int, int) {}
unsigned ImageSize(int, int, int, int) { return 0; }
void GetImage(const Graphics&, int, int, int, int, Image&) {}
void PutImage(Graphics&, int, int, const Image&, int) {}
void SetTextStyle(Graphics&, int, int, int) {}
void SetUserCharSize(Graphics&, int, int, int, int) {}
void OutTextXY(Graphics&, int, int, const std::string&) {}
int TextWidth(const Graphics&, const std::string&) { return 0; }
int TextHeight(const Graphics&, const std::string&) { return 0; }
void RestoreCrtMode(Graphics&) {}
void SetGraphMode(Graphics&, int) {}
void CloseGraph(Graphics&) {}
void PresentFigure(Graphics&) {}
uint32_t PaletteRGB(const Graphics&, uint8_t) { return 0; }
}  // namespace plotix
