// The menu table and its lookups.
#include "state/menu.h"

namespace plotix {

// Keeps the menu as constant rows and answers lookups by scanning them for an action. A mode
// number goes through the same scan after a cast, since the drawing actions share their values
// with the modes. The first row doubles as the fallback.
const std::array<MenuButton, 16> Menu = {{
    {Column::Left, 0, " Copy Area", "   C,c    ", MenuAction::CopyArea, "Copy Area"},
    {Column::Left, 30, " Add Dot  ", "     d    ", MenuAction::AddDot, "Add Dot"},
    {Column::Left, 50, " Add Line ", "     l    ", MenuAction::AddLine, "Add Line"},
    {Column::Left, 70, " Add Arc  ", "     a    ", MenuAction::AddArc, "Add Arc"},
    {Column::Left, 90, " Add Note ", "     n", MenuAction::AddNote, "Add Note"},
    {Column::Left, 120, "  Redraw  ", "   R,r    ", MenuAction::Redraw, ""},
    {Column::Left, 140, "   Save   ", "   S,s    ", MenuAction::Save, "Save File"},
    {Column::Left, 170, "   Quit   ", "   Q,q    ", MenuAction::Quit, "QUIT"},
    {Column::Right, 0, " Move Area", "   M,m    ", MenuAction::MoveArea, "Move Area"},
    {Column::Right, 30, " Del Dot  ", "    D     ", MenuAction::DeleteDot, "Delete Dot"},
    {Column::Right, 50, " Del Line ", "    L     ", MenuAction::DeleteLine, "Delete Line"},
    {Column::Right, 70, " Del Arc  ", "    A     ", MenuAction::DeleteArc, "Delete Arc"},
    {Column::Right, 90, " Del Note ", "    N     ", MenuAction::DeleteNote, "Delete Note"},
    {Column::Right, 120, "  Erase   ", "   E,e    ", MenuAction::Erase, "Erase"},
    {Column::Right, 140, "   Get    ", "   G,g    ", MenuAction::Get, "Get File"},
    {Column::Right, 170, "   To48   ", "   T,t    ", MenuAction::To48, "To48"},
}};

const MenuButton& ButtonFor(MenuAction action) {
  for (const MenuButton& b : Menu)
    if (b.action == action) return b;
  // Reached when no row matches, as with mode 0 cast to an action; the caller then gets the Copy
  // Area button.
  return Menu[0];  // every action has a button
}

// The range is not checked: 11 is CopyUndone as a mode but Redraw as an action, so it finds the
// Redraw button.
const MenuButton& ButtonForMode(int16_t mode) { return ButtonFor(static_cast<MenuAction>(mode)); }

bool IsDrawMode(int16_t mode) { return mode >= ModeAddDot && mode <= ModeMoveArea; }

// The cast selects the int16_t overload. Redraw, the first command after the modes, is 11 and
// gives false.
bool IsDrawMode(MenuAction action) { return IsDrawMode(static_cast<int16_t>(action)); }

}  // namespace plotix
