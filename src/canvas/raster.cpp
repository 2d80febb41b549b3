#include "canvas/raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/geometry.h"
#include "state/store.h"
#include "screen/screen.h"

namespace plotix {

// v / 2 rounded down.
static long FloorHalf(long v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

static void PutPixelImage(Program& p, CalcPoint c, int mode) {
  ScreenPoint s = ToScreen(p, c);
  PutImage(p.gfx, s.x, s.y, p.images.PixelImage, mode);
}

void SetPixel(Program& p, CalcPoint c) { PutPixelImage(p, c, CopyPut); }
void XorPixel(Program& p, CalcPoint c) { PutPixelImage(p, c, XorPut); }

// The pixel blocks of one figure are collected and put in one call, in the
// order the walk visits them: the same writes as a SetPixel or XorPixel
// each.
template <class Walk>
static void PutFigure(Program& p, bool erase, Walk walk) {
  std::vector<ScreenPoint>& run = p.images.PixelRun;
  run.clear();
  walk([&](CalcPoint c) { run.push_back(ToScreen(p, c)); });
  PutImageAt(p.gfx, p.images.PixelImage, erase ? XorPut : CopyPut, run.data(), run.size());
}

// The calculator coordinates on one axis whose blocks (size screen pixels
// from ToScreen's corner) can touch the screen's pixels 0..screen - 1, the
// viewport starting at offset. ToScreen wraps to 16 bits, so coordinates
// far off come round onto the screen again: one range per wrap.
static AxisRanges ShownCoordinates(int origin, int size, int offset, int screen) {
  const long lo = std::max(-32768L, static_cast<long>(1 - size - offset));
  const long hi = std::min(32767L, static_cast<long>(screen - 1 - offset));
  AxisRanges r;
  // Wrap16(origin + 2c) is in [lo, hi] when origin + 2c - 65536k is, for some k.
  for (long k = -2; k <= 2 && lo <= hi; ++k) {
    const long from = std::max(-32768L, FloorHalf(lo - origin + 65536 * k + 1));
    const long to = std::min(32767L, FloorHalf(hi - origin + 65536 * k));
    if (from <= to && r.count < 4) {
      r.lo[r.count] = static_cast<int>(from);
      r.hi[r.count++] = static_cast<int>(to);
    }
  }
  return r;
}

// Lines are not clipped, but only the steps that can show on the screen are
// walked.
void DrawLine(Program& p, CalcPoint a, CalcPoint b, bool erase) {
  const Graphics& g = p.gfx;
  const Image& block = p.images.PixelImage;
  const ScreenPoint o = p.layout.CanvasOrigin;
  PixelWindow shown;
  shown.x = ShownCoordinates(o.x, block.width, g.view.x1, g.width);
  shown.y = ShownCoordinates(o.y, block.height, g.view.y1, g.height);
  PutFigure(p, erase, [&](auto plot) { ForEachLinePixel(a, b, shown, plot); });
}

void DrawArc(Program& p, CalcPoint centre, int16_t radius, double startAngle, double endAngle,
             bool erase) {
  PutFigure(p, erase,
            [&](auto plot) { ForEachArcPixel(centre, radius, startAngle, endAngle, plot); });
}

static void SetWholeScreenViewPort(Program& p) {
  SetViewPort(p.gfx, 0, 0, GetMaxX(p.gfx), GetMaxY(p.gfx), true);
}

void DrawNote(Program& p, CalcPoint pos, int16_t size, const std::string& text) {
  std::string s = text;
  Graphics& g = p.gfx;
  switch (size) {
    case 1:
      SetTextStyle(g, SmallFont, 0, 5);
      for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      break;
    case 2:
      SetTextStyle(g, SmallFont, 0, 7);
      SetUserCharSize(g, 13, 6, 7, 4);
      break;
    case 3:
      SetTextStyle(g, SmallFont, 0, 7);
      SetUserCharSize(g, 13, 6, 9, 4);
      break;
    default:
      break;  // the default font as it stands
  }
  ScreenPoint o = p.layout.CanvasOrigin;
  SetViewPort(g, o.x, o.y, o.x + 263, o.y + 128, true);
  OutTextXY(g, 2 * pos.x, 2 * pos.y - 2, s);
  SetWholeScreenViewPort(p);
  SetTextStyle(g, DefaultFont, 0, 1);
}

template <class Figure>
static void XorFigure(Program& p, CalcPoint a, CalcPoint b, Figure figure) {
  ScreenPoint sa = ToScreen(p, a);
  ScreenPoint sb = ToScreen(p, b);
  SetWriteMode(p.gfx, XorPut);
  figure(p.gfx, sa.x, sa.y, sb.x, sb.y);
}

void RubberLine(Program& p, CalcPoint a, CalcPoint b) {
  XorFigure(p, a, b, Line);
  PresentFigure(p.gfx);
  XorFigure(p, a, b, Line);
  SetWriteMode(p.gfx, CopyPut);
}

void RubberRect(Program& p, CalcPoint a, CalcPoint b) {
  XorFigure(p, a, b, Rectangle);
  PresentFigure(p.gfx);
  XorFigure(p, a, b, Rectangle);
  SetWriteMode(p.gfx, CopyPut);
}

void XorRect(Program& p, CalcPoint a, CalcPoint b) {
  XorFigure(p, a, b, Rectangle);
  SetWriteMode(p.gfx, CopyPut);
}

void RedrawAll(Program& p) {
  ToggleCursor(p);
  ScreenPoint o = p.layout.CanvasOrigin;
  SetViewPort(p.gfx, o.x, o.y, o.x + 262, o.y + 127, true);
  ClearViewPort(p.gfx);
  SetWholeScreenViewPort(p);
  const Store& s = p.store;
  for (NoteNode* n = s.NoteList; n && n->Next; n = n->Next) DrawNote(p, n->Pos, n->Size, n->Text);
  for (LineNode* n = s.LineList; n && n->Next; n = n->Next) DrawLine(p, n->P1, n->P2, false);
  for (DotNode* n = s.DotList; n && n->Next; n = n->Next) SetPixel(p, n->Pos);
  for (ArcNode* n = s.ArcList; n && n->Next; n = n->Next)
    DrawArc(p, n->Centre, n->Radius, n->StartAngle, n->EndAngle, false);
  ToggleCursor(p);
}

void RedrawCommand(Program& p) {
  ResetMode(p);
  PressButton(p, Column::Left, 120);
  p.DrawMode = ModeNone;
  RedrawAll(p);
  ReleaseButton(p, Column::Left, 120);
}

void EraseCommand(Program& p) {
  ResetMode(p);
  p.texts.CommandText = "Erase";
  ShowCommand(p);
  PressButton(p, Column::Right, 120);
  std::string answer;
  PromptInput(p, "Ok to clear memory? ", answer);
  if (IsYes(answer)) {
    p.LastCommand = 0;
    ClearDrawing(p);
    RedrawAll(p);
    SetMessage(p, "Memory Cleared");
  } else {
    ClearMessage(p);
  }
  p.texts.CommandText.clear();
  ShowCommand(p);
  ReleaseButton(p, Column::Right, 120);
}

}  // namespace plotix
