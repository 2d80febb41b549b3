// The window's title: the program's name, the command the CommandLine shows
// (with none, where the help is) and the calculator pixel under the cursor
// ("PLOTIX — Add Line — 66, 33", "PLOTIX — F1 help — 66, 33").
#include "screen/screen.h"

#include "host/host.h"
#include "screen/cursor.h"

namespace plotix {

namespace {

constexpr const char* Dash = " \u2014 ";

// The calculator pixel under the cursor's hot spot, as UpdateCursorPos finds
// it, without changing the cursor state (the modal loops keep their own
// CursorPos).
CalcPoint PixelUnderCursor(const Program& p) {
  const ScreenPoint s = p.cursor.CursorScreenPos, o = p.layout.CanvasOrigin;
  return {Wrap16((s.x + 1 - o.x) / CanvasScale), Wrap16((s.y + 1 - o.y) / CanvasScale)};
}

}  // namespace

std::string WindowTitle(const Program& p) {
  std::string title = "PLOTIX";
  title += Dash + (p.texts.commandShown.empty() ? std::string("F1 help") : p.texts.commandShown);
  const CalcPoint c = PixelUnderCursor(p);
  if (InCanvasPoint(c)) title += Dash + std::to_string(c.x) + ", " + std::to_string(c.y);
  if (HostTemplateShown(p.host)) title += std::string(Dash) + "template";
  return title;
}

void ShowTitle(Program& p) { HostSetTitle(p.host, WindowTitle(p)); }

}  // namespace plotix
