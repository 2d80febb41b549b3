// Adding dots, lines, arcs and notes, each with its own input loop where it
// needs one.
#include "drawing/add.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "drawing/append.h"
#include "device/pc_keys.h"
#include "state/store.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace plotix {

// Lets the user place new objects at the cursor and appends each to its list before drawing it.
// Lines and arcs poll keyboard and mouse in a loop with a rubber line or preview, while a note
// prompts for text and size. The cursor position in the program state is shared with the canvas
// test, so it must be current before that test. An append that fails returns before the cursor is
// toggled, which keeps the toggles paired.
constexpr double Pi = std::numbers::pi;

// Add the mouse motion since the last reading, one mickey per pixel.
static void AddMouseMotion(Program& p, CalcPoint& q) {
  int16_t dx = 0, dy = 0;
  MouseMotionCounts(p, dx, dy);
  q = {Wrap16(q.x + dx), Wrap16(q.y + dy)};
}

void AddDot(Program& p) {
  // Set before the memory test (docs/FIDELITY.md, "memory test after LastCommand").
  p.LastCommand = ModeAddDot;
  if (!AppendDot(p, {p.cursor.CursorPos})) return;
  ToggleCursor(p);
  SetPixel(p, p.cursor.CursorPos);
  ShowCursorPos(p);
  ToggleCursor(p);
}

void AddLine(Program& p) {
  CalcPoint a = p.cursor.CursorPos;
  ShowCursorPos(p);
  CalcPoint b = a;
  bool done = false;
  bool cancelled = false;
  while (!done) {
    RubberLine(p, a, b);
    MoveCursorTo(p, b);
    if (KeyPressed(p)) {
      int key = ReadKey(p);
      if (key == KeyEnter) {
        done = true;
      } else if (key == KeyExtended) {
        // The scan code has to be read along with the 0, or the next pass would take it for a key
        // of its own.
        if (MoveByArrow(b, ReadKey(p))) p.cursor.CursorPos = b;
      }
    }
    if (p.flags.MousePresent) {
      AddMouseMotion(p, b);
      if (MouseButtonPresses(p, 0) > 0) done = true;
      if (MouseButtonPresses(p, 1) > 0) done = cancelled = true;
    }
  }
  // InCanvas tests the shared cursor position, and mouse motion has so far changed only b.
  p.cursor.CursorPos = b;
  if (cancelled || !InCanvas(p)) return;
  // Set before the memory test (docs/FIDELITY.md, "memory test after LastCommand").
  p.LastCommand = ModeAddLine;
  const LineData line{a, b};
  if (!AppendLine(p, line)) return;
  ToggleCursor(p);
  DrawLine(p, line, false);
  ShowCursorPos(p);
  ToggleCursor(p);
}

// Works out the angle in the first quadrant from absolute differences, then moves it to the
// cursor's quadrant, counterclockwise with y downwards. With the centre at (10, 10), the cursor at
// (13, 6) gives atan(4/3) = 0.927 and at (13, 14) gives 2 Pi - 0.927 = 5.356. Due right gives 2
// Pi, not 0.
double CursorAngle(CalcPoint cursor, CalcPoint centre) {
  const CalcPoint& P = cursor;
  const CalcPoint& C = centre;
  double a = Pi / 2;
  if (P.x != C.x) a = std::atan(std::abs(P.y - C.y) / static_cast<double>(std::abs(C.x - P.x)));
  if (P.x < C.x && P.y <= C.y) a = Pi - a;
  if (P.x < C.x && P.y > C.y) a = Pi + a;
  if (P.x >= C.x && P.y >= C.y) a = 2 * Pi - a;
  return a;
}

static std::string ArcMessage(CalcPoint c, int16_t r, double s, double e) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%d, %d) %d, %.4f, %.4f", c.x, c.y, r, s, e);
  return buf;
}

void AddArc(Program& p) {
  CalcPoint& cur = p.cursor.CursorPos;
  const CalcPoint c = cur;
  ShowCursorPos(p);
  bool radiusPhase = true;
  long counter = 0;
  bool previewShown = false;
  double previewAngle = std::nan("");  // matches no angle
  int16_t r = 0;
  double s = 0.0;
  double e = 0.0;
  bool ended = false;
  bool accepted = false;
  while (!ended) {
    if (radiusPhase) {
      RubberLine(p, c, cur);
    } else {
      e = CursorAngle(cur, c);
      // Keeps the end angle above the start: s = 5.5 and e = 0.5 become 5.5 and 6.78. An unmoved
      // cursor gives a full circle.
      if (e <= s) e += 2 * Pi;
      // Larger arcs are redrawn less often: with r = 20 the preview changes on every 201st pass.
      if (++counter > 10L * r) {
        counter = 0;
        if (e != previewAngle) {
          // The angle is renewed only while no preview is visible, so the inverting draw that
          // erases one retraces exactly the arc that was drawn. A moved cursor thus takes one turn
          // to erase and another to draw.
          if (!previewShown) previewAngle = e;
          DrawArc(p, {c, r, s, previewAngle}, true);
          previewShown = !previewShown;
        }
      }
    }
    // -1 means no key; 0 would be taken for an extended key.
    int key = -1;
    int scan = -1;
    if (KeyPressed(p)) {
      key = ReadKey(p);
      if (key == KeyExtended) scan = ReadKey(p);
    }
    if (p.flags.MousePresent) {
      // The right button is not read here (docs/FIDELITY.md, "arc right button").
      if (MouseButtonPresses(p, 0) > 0) key = KeyEnter;
      AddMouseMotion(p, cur);
    }
    if (key == KeyEnter) {
      bool inside = InCanvas(p);
      ended = true;
      if (!radiusPhase) {
        accepted = inside;
      } else if (inside) {
        double dx = cur.x - c.x, dy = cur.y - c.y;
        r = Wrap16(RoundHalfAway(std::sqrt(dx * dx + dy * dy)));
        // A radius under 3 leaves ended set and accepted false, so the arc is dropped: offsets 2
        // and 1 round to 2. Otherwise this same point also fixes the start angle.
        if (r >= 3) {
          s = CursorAngle(cur, c);
          radiusPhase = false;
          ended = false;
        }
      }
    } else if (key == KeyExtended) {
      MoveByArrow(cur, scan);
    }
    MoveCursorTo(p, cur);
  }
  // A preview left on screen would cancel pixels of the final arc, which is drawn inverted too.
  if (previewShown) DrawArc(p, {c, r, s, previewAngle}, true);
  if (!accepted) return;
  p.LastCommand = ModeAddArc;
  SetMessage(p, ArcMessage(c, r, s, e));
  const ArcData arc{c, r, s, e};
  if (!AppendArc(p, arc)) return;
  ToggleCursor(p);
  // A new arc is drawn inverted (docs/FIDELITY.md, "exclusive-or erase").
  DrawArc(p, arc, true);
  ToggleCursor(p);
}

bool NoteCharAllowed(int key) {
  switch (key) {
    case KeyExtended:
    case '\n':
    case KeyEnter:
    case KeyCtrlZ:
    case '"':
    case '\\': return false;
    default: return key > 0 && key <= 255;
  }
}

static bool IsSizeAnswer(const std::string& a) { return a == "1" || a == "2" || a == "3"; }

void AddNote(Program& p) {
  // Set before the memory test (docs/FIDELITY.md, "memory test after LastCommand").
  p.LastCommand = ModeAddNote;
  NoteNode* n = p.store.CurNote = FindSentinel(p.store.NoteList);
  const CalcPoint at = p.cursor.CursorPos;  // where the note was asked for
  std::string text;
  PromptInputFiltered(p, "Note? ", text, NoteCharAllowed);
  std::string answer = std::to_string(p.NoteSize);
  do PromptInput(p, "Note Size (1,2,3)? ", answer);
  while (!IsSizeAnswer(answer));
  // The loop let through only a single digit from 1 to 3, so this subtraction yields the size
  // itself.
  p.NoteSize = static_cast<int16_t>(answer[0] - '0');
  // The note goes into the sentinel before the memory test; if no fresh sentinel can be linked
  // behind it, it stays outside the drawing.
  NoteData& note = n->Data = MakeNote(at, p.NoteSize, text);
  if (!MemoryOk(p) || !LinkFreshSentinel(p, n)) return;
  ToggleCursor(p);
  DrawNote(p, note);
  ShowCursorPos(p);
  ToggleCursor(p);
}

}  // namespace plotix
