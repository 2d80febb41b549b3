// Drawing objects on the Canvas: pixel blocks, lines, arcs and notes, the
// exclusive-or figures, and the redraw of the whole drawing.
#include "canvas/raster.h"

#include <algorithm>
#include <vector>

#include "device/calc_font.h"
#include "host/host.h"
#include "screen/cursor.h"
#include "screen/screen.h"
#include "state/store.h"

namespace plotix {

// v / 2 rounded down.
static long FloorHalf(long v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

static bool OnCanvas(int x, int y) { return x >= 0 && x <= LastColumn && y >= 0 && y <= LastRow; }

// The calculator view shows the calculator's display: what lies off the
// Canvas is left out, as the GROB leaves it out, where the editor's own view
// puts it wherever ToScreen's 16-bit wrap takes it.
static void PutPixelImage(Program& p, CalcPoint c, int mode) {
  if (p.flags.calculatorView && !OnCanvas(c.x, c.y)) return;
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
  std::vector<ScreenPoint>& run = p.images.pixelRun;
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
void DrawLine(Program& p, const LineData& line, bool erase) {
  const Graphics& g = p.gfx;
  const Image& block = p.images.PixelImage;
  const ScreenPoint o = p.layout.CanvasOrigin;
  PixelWindow shown;
  if (p.flags.calculatorView) {
    shown.x = {1, {0}, {LastColumn}};
    shown.y = {1, {0}, {LastRow}};
  } else {
    shown.x = ShownCoordinates(o.x, block.width, g.view.x1, g.width);
    shown.y = ShownCoordinates(o.y, block.height, g.view.y1, g.height);
  }
  PutFigure(p, erase, [&](auto plot) { ForEachLinePixel(line.P1, line.P2, shown, plot); });
}

void DrawArc(Program& p, const ArcData& arc, bool erase) {
  const bool clip = p.flags.calculatorView;
  PutFigure(p, erase, [&](auto plot) {
    ForEachArcPixel(arc.Centre, arc.Radius, arc.StartAngle, arc.EndAngle, [&](CalcPoint c) {
      if (!clip || OnCanvas(c.x, c.y)) plot(c);
    });
  });
}

// The calculator view: the note's graphics object as ->GROB makes it, its
// top-left corner at the note's position, each lit pixel a pixel block put
// as a dot's is; blocks off the Canvas are left out.
static void DrawCalcNote(Program& p, const NoteData& note) {
  PutFigure(p, false, [&](auto plot) {
    ForEachCalcNotePixel(note.Pos.x, note.Pos.y, note.Size, note.Text, [&](int x, int y) {
      if (OnCanvas(x, y)) plot(CalcPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    });
  });
}

// REPL replaces the whole rectangle of the note's graphics object, unlit
// pixels included. The file draws every note before any other object, so on
// the calculator the rectangle blanks only what earlier notes drew there;
// RedrawAll, which draws notes first too, blanks it before each note in the
// calculator view and so shows the calculator's picture (docs/FIDELITY.md,
// "calculator view").
static void ClearCalcNoteBox(Program& p, const NoteData& note) {
  const CalcNoteExtent box = CalcNoteSize(note.Size, note.Text);
  if (box.width == 0) return;
  const int x1 = std::max<int>(note.Pos.x, 0), y1 = std::max<int>(note.Pos.y, 0);
  const int x2 = std::min(note.Pos.x + box.width - 1, int{LastColumn});
  const int y2 = std::min(note.Pos.y + box.height - 1, int{LastRow});
  if (x1 > x2 || y1 > y2) return;
  const ScreenPoint o = p.layout.CanvasOrigin;
  BlankBand(p, o.x + CanvasScale * x1, o.y + CanvasScale * y1, o.x + CanvasScale * (x2 + 1) - 1,
            o.y + CanvasScale * (y2 + 1) - 1);
}

static void DrawStrokedNote(Program& p, const NoteData& note) {
  std::string s = note.Text;
  Graphics& g = p.gfx;
  switch (note.Size) {
    // Shown in capitals, saved as typed (docs/FIDELITY.md, "size-1 capitals").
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
    default: break;  // the default font as it stands
  }
  ScreenPoint o = p.layout.CanvasOrigin;
  // One screen column and row more than RedrawAll clears (docs/FIDELITY.md,
  // "note clipping").
  SetViewPort(g, o.x, o.y, o.x + CanvasScreenWidth + 1, o.y + CanvasScreenHeight, true);
  OutTextXY(g, CanvasScale * note.Pos.x, CanvasScale * note.Pos.y - 2, s);
  SetWholeScreenViewPort(p);
  SetTextStyle(g, DefaultFont, 0, 1);
}

void DrawNote(Program& p, const NoteData& note) {
  if (p.flags.calculatorView) DrawCalcNote(p, note);
  else DrawStrokedNote(p, note);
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
  HostPresent(p.host, p.gfx, true);
  XorFigure(p, a, b, Line);
  SetWriteMode(p.gfx, CopyPut);
}

void RubberRect(Program& p, CalcPoint a, CalcPoint b) {
  XorFigure(p, a, b, Rectangle);
  HostPresent(p.host, p.gfx, true);
  XorFigure(p, a, b, Rectangle);
  SetWriteMode(p.gfx, CopyPut);
}

void XorRect(Program& p, CalcPoint a, CalcPoint b) {
  XorFigure(p, a, b, Rectangle);
  SetWriteMode(p.gfx, CopyPut);
}

void RedrawAll(Program& p) {
  ToggleCursor(p);
  const ScreenPoint o = p.layout.CanvasOrigin;
  BlankBand(p, o.x, o.y, o.x + CanvasScreenWidth, o.y + CanvasScreenHeight - 1);
  const Store& s = p.store;
  for (NoteNode* n = s.NoteList; n && n->Next; n = n->Next) {
    if (p.flags.calculatorView) ClearCalcNoteBox(p, n->Data);
    DrawNote(p, n->Data);
  }
  for (LineNode* n = s.LineList; n && n->Next; n = n->Next) DrawLine(p, n->Data, false);
  for (DotNode* n = s.DotList; n && n->Next; n = n->Next) SetPixel(p, n->Data.Pos);
  for (ArcNode* n = s.ArcList; n && n->Next; n = n->Next) DrawArc(p, n->Data, false);
  ToggleCursor(p);
}

}  // namespace plotix
