// Where the Canvas lies on the screen, the mapping between calculator pixels
// and screen pixels, and the exclusive-or cursor.
#include "screen/cursor.h"

#include "device/graphics.h"
#include "host/host.h"
#include "device/pc_keys.h"

namespace plotix {

ScreenPoint ToScreen(const Program& p, CalcPoint c) {
  const ScreenPoint o = p.layout.CanvasOrigin;
  return {Wrap16(o.x + CanvasScale * c.x), Wrap16(o.y + CanvasScale * c.y)};
}

// Row 63 is shown but the cursor cannot act on it (docs/FIDELITY.md, "row 63").
bool InCanvasPoint(CalcPoint c) { return c.x >= 0 && c.x <= LastColumn && c.y >= 0 && c.y <= LastCursorRow; }

bool InCanvas(const Program& p) { return InCanvasPoint(p.cursor.CursorPos); }

void UpdateCursorPos(Program& p) {
  Cursor& c = p.cursor;
  c.CursorHotSpot = {Wrap16(c.CursorScreenPos.x + 1), Wrap16(c.CursorScreenPos.y + 1)};
  const ScreenPoint o = p.layout.CanvasOrigin;
  // C++ division truncates toward zero, as the grid mapping requires.
  c.CursorPos = {Wrap16((c.CursorHotSpot.x - o.x) / CanvasScale), Wrap16((c.CursorHotSpot.y - o.y) / CanvasScale)};
}

namespace {

// One arrow key: two screen pixels, unless that would leave the band four
// pixels inside the screen's edges.
void StepCursor(Program& p, int16_t& coordinate, int step, int limit) {
  ToggleCursor(p);
  const bool inside = step < 0 ? coordinate > limit : coordinate < limit;
  if (inside) coordinate = Wrap16(coordinate + step);
  ToggleCursor(p);
}

}  // namespace

void CursorUp(Program& p) { StepCursor(p, p.cursor.CursorScreenPos.y, -2, 4); }

void CursorDown(Program& p) { StepCursor(p, p.cursor.CursorScreenPos.y, 2, GetMaxY(p.gfx) - 4); }

void CursorLeft(Program& p) { StepCursor(p, p.cursor.CursorScreenPos.x, -2, 4); }

void CursorRight(Program& p) { StepCursor(p, p.cursor.CursorScreenPos.x, 2, GetMaxX(p.gfx) - 4); }

void MouseMove(Program& p, int16_t dx, int16_t dy) {
  ToggleCursor(p);
  // Summed in int and clamped before it is stored, so a large motion count
  // stops at the edge instead of wrapping round to the other side.
  int x = p.cursor.CursorScreenPos.x + 2 * dx;
  int y = p.cursor.CursorScreenPos.y + 2 * dy;
  if (x < 4) x = 4;
  if (y < 4) y = 4;
  if (x > GetMaxX(p.gfx) - 4) x = GetMaxX(p.gfx) - 4;
  if (y > GetMaxY(p.gfx) - 4) y = GetMaxY(p.gfx) - 4;
  p.cursor.CursorScreenPos = {Wrap16(x), Wrap16(y)};
  ToggleCursor(p);
}

void ToggleCursor(Program& p) {
  PutImage(p.gfx, p.cursor.CursorScreenPos.x, p.cursor.CursorScreenPos.y, p.images.CursorImage, XorPut);
  // The window keeps the system pointer where the cursor points.
  HostCursorMoved(p.host, p.cursor.CursorScreenPos.x + 1, p.cursor.CursorScreenPos.y + 1);
}

void MoveCursorTo(Program& p, CalcPoint q) {
  ToggleCursor(p);
  const ScreenPoint s = ToScreen(p, q);
  p.cursor.CursorScreenPos = {Wrap16(s.x - 1), Wrap16(s.y - 1)};
  ToggleCursor(p);
}

bool MoveByArrow(CalcPoint& q, int scan) {
  switch (scan) {
    case ScanUp: q.y = Wrap16(q.y - 1); return true;
    case ScanDown: q.y = Wrap16(q.y + 1); return true;
    case ScanRight: q.x = Wrap16(q.x + 1); return true;
    case ScanLeft: q.x = Wrap16(q.x - 1); return true;
    default: return false;
  }
}

}  // namespace plotix
