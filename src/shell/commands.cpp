// The menu's hit test and the button commands that belong to no other
// layer: Redraw, Erase and Quit.
#include "shell/commands.h"

#include "canvas/raster.h"
#include "files/files.h"
#include "screen/screen.h"
#include "state/store.h"

namespace plotix {

namespace {

// A click counts for a button in the two 10-pixel bands from its top;
// strictly inside the column's frame across.
const MenuButton* ButtonAt(ScreenPoint origin, Column column, ScreenPoint hot) {
  if (!(origin.x < hot.x && hot.x < origin.x + ColumnWidth)) return nullptr;
  const int band = (hot.y - origin.y) / 10;  // truncates toward zero, as the original's
  for (const MenuButton& b : Menu)
    if (b.column == column && (band == b.offset / 10 || band == b.offset / 10 + 1)) return &b;
  return nullptr;
}

void RunMenuAction(Program& p, MenuAction action) {
  if (IsDrawMode(action)) return SelectCommand(p, static_cast<int16_t>(action));
  switch (action) {
    case MenuAction::Redraw: return RedrawCommand(p);
    case MenuAction::Erase: return EraseCommand(p);
    case MenuAction::Save: return SaveCommand(p);
    case MenuAction::Get: return GetCommand(p);
    case MenuAction::To48: return To48Command(p);
    case MenuAction::Quit: return QuitCommand(p);
    default: return;
  }
}

}  // namespace

void MenuClick(Program& p) {
  ResetMode(p);
  const ScreenPoint hot = p.cursor.CursorHotSpot;
  const MenuButton* b = ButtonAt(p.layout.LeftMenuOrigin, Column::Left, hot);
  if (b == nullptr) b = ButtonAt(p.layout.RightMenuOrigin, Column::Right, hot);
  if (b != nullptr) RunMenuAction(p, b->action);
}

void RedrawCommand(Program& p) {
  BeginCommand(p, MenuAction::Redraw);
  RedrawAll(p);
  EndCommand(p, MenuAction::Redraw);
}

void EraseCommand(Program& p) {
  BeginCommand(p, MenuAction::Erase);
  std::string answer;
  PromptInput(p, "Ok to clear memory? ", answer);
  if (IsYes(answer)) {
    // Nothing to undo, and no question about saving first (docs/FIDELITY.md,
    // "no undo of Erase and Get", "unsaved drawing").
    p.LastCommand = 0;
    ClearDrawing(p);
    RedrawAll(p);
    SetMessage(p, "Memory Cleared");
  } else {
    ClearMessage(p);
  }
  EndCommand(p, MenuAction::Erase);
}

void QuitCommand(Program& p) {
  BeginCommand(p, MenuAction::Quit);
  std::string answer;
  PromptInput(p, "Really Quit? (y/n) ", answer);
  if (IsYes(answer)) p.flags.QuitRequested = true;
  else ClearMessage(p);
  EndCommand(p, MenuAction::Quit);
}

}  // namespace plotix
