// The screen around the Canvas: title block, frame, the two menu columns
// with their lamps, the CommandLine and the MessageLine.
#include "screen/screen.h"

#include "device/graphics.h"
#include "screen/cursor.h"
#include "state/heap.h"

namespace plotix {

namespace {

// Captures the small screen images, computes the layout from the screen size, and draws the menus
// and text lines on it. PrepareScreen must run first, because the later drawing uses its images
// and origins. The cursor is drawn by exclusive-or, so code that changes the screen toggles it off
// before and on again after; an unpaired toggle would leave it inverted.
constexpr const char* Version = "1.02";
constexpr const char* TitleHint = "     Arrows or mouse move, Q quits";

ScreenPoint ColumnOrigin(const Program& p, Column column) {
  return column == Column::Left ? p.layout.LeftMenuOrigin : p.layout.RightMenuOrigin;
}

// Book an image's bytes on the heap model afresh and read it from the screen.
void MakeImage(Program& p, Image& img, int x1, int y1, int x2, int y2) {
  HeapRelease(p.heap, &img);
  HeapBook(p.heap, &img, ImageSize(x1, y1, x2, y2));
  GetImage(p.gfx, x1, y1, x2, y2, img);
}

// Each shape is drawn in the top left corner and read back at once, because the next one may draw
// over it: the 2 x 2 rectangle sets pixel (1, 1), which lies inside the hollow 4 x 4 cursor.
void MakeImages(Program& p) {
  Rectangle(p.gfx, 0, 0, 3, 3);
  MakeImage(p, p.images.CursorImage, 0, 0, 3, 3);
  Rectangle(p.gfx, 0, 0, 1, 1);
  MakeImage(p, p.images.PixelImage, 0, 0, 1, 1);
  Rectangle(p.gfx, 10, 10, 25, 17);
  // A monochrome lamp keeps the default fill (the drawing colour): one block.
  if (!p.flags.MonoDisplay) SetFillStyle(p.gfx, 1, 2);
  // The fill stops at colour 15, so the frame around (11, 11) has to be in that colour or the fill
  // runs past it.
  FloodFill(p.gfx, 11, 11, 15);
  MakeImage(p, p.images.ButtonImage, 10, 10, 25, 17);
}

// All origins hang on the screen's middle. For maxima 639 and 349 the middle is (319, 174), which
// puts the Canvas at (188, 110), the menus at x 78 and 478 with y 79, the CommandLine at y 80 and
// the MessageLine at y 250. With a maximum y of 199 the CommandLine lands at y 5, the title's
// first row.
void ComputeLayout(Program& p) {
  const int midX = GetMaxX(p.gfx) / 2;
  const int midY = GetMaxY(p.gfx) / 2;
  p.cursor.CursorScreenPos = {Wrap16(midX), Wrap16(midY + 1)};
  const int x0 = midX - 131;
  const int y0 = midY - 64;
  Layout& l = p.layout;
  l.CanvasOrigin = {Wrap16(x0), Wrap16(y0)};
  l.LeftMenuOrigin = {Wrap16(x0 - 110), Wrap16(y0 - 31)};
  l.RightMenuOrigin = {Wrap16(x0 + 290), Wrap16(y0 - 31)};
  l.CommandLineOrigin = {Wrap16(x0), Wrap16(y0 - 30)};
  l.MessageLineOrigin = {Wrap16(x0), Wrap16(y0 + 140)};
}

void DrawMenuTexts(Program& p, Column column) {
  const ScreenPoint o = ColumnOrigin(p, column);
  for (const MenuButton& b : Menu) {
    if (b.column != column) continue;
    OutTextXY(p.gfx, o.x, o.y + b.offset + 1, b.label);
    OutTextXY(p.gfx, o.x, o.y + b.offset + 10, b.keys);
  }
}

// Each button's frame; buttons that touch share their dividing line, so the
// frames are the original's boxes and dividers.
void DrawMenuFrames(Program& p, Column column) {
  const ScreenPoint o = ColumnOrigin(p, column);
  for (const MenuButton& b : Menu) {
    if (b.column != column) continue;
    Rectangle(p.gfx, o.x, o.y + b.offset, o.x + ColumnWidth, o.y + b.offset + ButtonHeight);
  }
}

// The cursor is off while the lamp is put; otherwise the closing exclusive-or would leave marks
// where the two overlap.
void PutLamp(Program& p, Column column, int16_t offset, int mode) {
  ToggleCursor(p);
  const ScreenPoint o = ColumnOrigin(p, column);
  PutImage(p.gfx, o.x + 2, o.y + offset + 11, p.images.ButtonImage, mode);
  ToggleCursor(p);
}

void WriteTrace(Program& p, const char* kind, const std::string& text) {
  if (!p.trace) return;
  *p.trace << kind << text << '\n';
  // Flushed line by line, so the trace is complete up to the last text shown even if the program
  // stops abruptly.
  p.trace->flush();
}

}  // namespace

void PrepareScreen(Program& p) {
  ClearDevice(p.gfx);
  MakeImages(p);
  // The first clear keeps old pixels out of the captured images; this one removes the shapes they
  // were read from.
  ClearDevice(p.gfx);
  ComputeLayout(p);
}

void DrawScreen(Program& p) {
  PrepareScreen(p);
  p.texts.commandShown.clear();  // a blank CommandLine, whatever CommandText still holds
  const ScreenPoint o = p.layout.CanvasOrigin;
  OutTextXY(p.gfx, o.x, 5, "PLOTIX - HP48SX Graphics Generator");
  OutTextXY(p.gfx, o.x, 15, std::string("         Version ") + Version);
  OutTextXY(p.gfx, o.x, 25, TitleHint);
  Rectangle(p.gfx, o.x - 1, o.y - 1, o.x + CanvasScreenWidth + 1, o.y + CanvasScreenHeight + 1);
  // A single toggle, because the cleared screen holds no cursor yet. From here on it is visible,
  // and the later calls toggle in pairs.
  ToggleCursor(p);
  DrawMenuTexts(p, Column::Left);
  DrawMenuTexts(p, Column::Right);
  DrawMenuFrames(p, Column::Left);
  DrawMenuFrames(p, Column::Right);
  for (const MenuButton& b : Menu) ReleaseButton(p, b.column, b.offset);
}

void PressButton(Program& p, Column column, int16_t offset) { PutLamp(p, column, offset, CopyPut); }

// NotPut writes the inverse of the lit lamp over the whole lamp area, so releasing a lamp that is
// already out changes nothing.
void ReleaseButton(Program& p, Column column, int16_t offset) { PutLamp(p, column, offset, NotPut); }

void ClearMessage(Program& p) {
  ToggleCursor(p);
  const ScreenPoint o = p.layout.MessageLineOrigin;
  BlankBand(p, o.x, o.y, p.layout.RightMenuOrigin.x - 1, o.y + 20);
  ToggleCursor(p);
}

void ShowMessage(Program& p) {
  ClearMessage(p);
  // ClearMessage has put the cursor back, so it must come off again before the text is drawn.
  ToggleCursor(p);
  std::string& text = p.texts.MessageText;
  // Drops characters from the front, so the end of a long input line, where typing happens, stays
  // in view. MessageText itself is shortened, not just its display.
  if (text.size() > ShownMessage) text.erase(0, text.size() - ShownMessage);
  const ScreenPoint o = p.layout.MessageLineOrigin;
  OutTextXY(p.gfx, o.x, o.y, text);
  WriteTrace(p, "message: ", text);
  ToggleCursor(p);
}

void ShowCommand(Program& p) {
  ToggleCursor(p);
  const ScreenPoint o = p.layout.CommandLineOrigin;
  // On a 640 x 200 screen this band covers the title (docs/FIDELITY.md, "640 × 200").
  BlankBand(p, o.x, o.y, p.layout.RightMenuOrigin.x - 1, p.layout.CanvasOrigin.y - 2);
  OutTextXY(p.gfx, o.x, o.y, p.texts.CommandText);
  // Records what is really on the screen; the window title reads this and not CommandText.
  p.texts.commandShown = p.texts.CommandText;
  WriteTrace(p, "command: ", p.texts.CommandText);
  ToggleCursor(p);
}

void SetMessage(Program& p, const std::string& text) {
  p.texts.MessageText = text.substr(0, MaxMessage);
  ShowMessage(p);
}

void ShowCursorPos(Program& p) {
  SetMessage(p, std::to_string(p.cursor.CursorPos.x) + ", " + std::to_string(p.cursor.CursorPos.y));
}

void SetWholeScreenViewPort(Program& p) { SetViewPort(p.gfx, 0, 0, GetMaxX(p.gfx), GetMaxY(p.gfx), true); }

void BlankBand(Program& p, int x1, int y1, int x2, int y2) {
  SetViewPort(p.gfx, x1, y1, x2, y2, true);
  ClearViewPort(p.gfx);
  // Drawing coordinates count from the viewport's corner, so later drawing would be shifted and
  // clipped without this.
  SetWholeScreenViewPort(p);
}

}  // namespace plotix
