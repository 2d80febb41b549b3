// Drawing objects on the Canvas: pixel blocks, lines, arcs and notes, the
// exclusive-or figures, and the redraw of the whole drawing.
#include "canvas/raster.h"

#include <vector>

#include "screen/cursor.h"
#include "screen/screen.h"
#include "state/store.h"

namespace plotix {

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

void DrawLine(Program& p, const LineData& line, bool erase) {
  PutFigure(p, erase, [&](auto plot) { ForEachLinePixel(line.P1, line.P2, plot); });
}

void DrawArc(Program& p, const ArcData& arc, bool erase) {
  PutFigure(p, erase, [&](auto plot) {
    ForEachArcPixel(arc.Centre, arc.Radius, arc.StartAngle, arc.EndAngle, plot);
  });
}

void DrawNote(Program& p, const NoteData& note) {
  std::string s = note.Text;
  Graphics& g = p.gfx;
  switch (note.Size) {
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
  // One screen column and row more than RedrawAll clears (docs/FIDELITY.md,
  // "note clipping").
  SetViewPort(g, o.x, o.y, o.x + CanvasScreenWidth + 1, o.y + CanvasScreenHeight, true);
  OutTextXY(g, CanvasScale * note.Pos.x, CanvasScale * note.Pos.y - 2, s);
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
  SetViewPort(p.gfx, o.x, o.y, o.x + CanvasScreenWidth, o.y + CanvasScreenHeight - 1, true);
  ClearViewPort(p.gfx);
  SetWholeScreenViewPort(p);
  const Store& s = p.store;
  for (NoteNode* n = s.NoteList; n && n->Next; n = n->Next) DrawNote(p, n->Data);
  for (LineNode* n = s.LineList; n && n->Next; n = n->Next) DrawLine(p, n->Data, false);
  for (DotNode* n = s.DotList; n && n->Next; n = n->Next) SetPixel(p, n->Data.Pos);
  for (ArcNode* n = s.ArcList; n && n->Next; n = n->Next) DrawArc(p, n->Data, false);
  ToggleCursor(p);
}

}  // namespace plotix
