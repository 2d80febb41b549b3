// The command menu: the sixteen buttons of the two columns with their labels,
// key lines, places and the command each one runs. DrawScreen, the lamps,
// MenuClick and the button commands all read this one table.
#pragma once
#include <array>
#include <cstdint>

namespace plotix {

// DrawMode values.
enum : int16_t {
  ModeNone = 0,
  ModeAddDot = 1,
  ModeAddLine = 2,
  ModeAddArc = 3,
  ModeAddNote = 4,
  ModeDeleteDot = 5,
  ModeDeleteLine = 6,
  ModeDeleteArc = 7,
  ModeDeleteNote = 8,
  ModeCopyArea = 9,
  ModeMoveArea = 10,
  CopyUndone = 11,  // LastCommand only
};

enum class Column { Left, Right };

// What a button does: the drawing modes keep their DrawMode numbers, the
// commands that run at once follow them.
enum class MenuAction : int16_t {
  AddDot = ModeAddDot,
  AddLine = ModeAddLine,
  AddArc = ModeAddArc,
  AddNote = ModeAddNote,
  DeleteDot = ModeDeleteDot,
  DeleteLine = ModeDeleteLine,
  DeleteArc = ModeDeleteArc,
  DeleteNote = ModeDeleteNote,
  CopyArea = ModeCopyArea,
  MoveArea = ModeMoveArea,
  Redraw,
  Erase,
  Save,
  Get,
  To48,
  Quit,
};

struct MenuButton {
  Column column;
  int16_t offset;     // from the column's origin down to the button's top
  const char* label;  // first text line
  const char* keys;   // second text line
  MenuAction action;
  const char* command;  // the CommandLine text while it runs ("" for none)
};

// A button is 20 pixels high; a click counts in the two 10-pixel bands
// from its top.
constexpr int ButtonHeight = 20;
constexpr int ColumnWidth = 80;

// Left column top to bottom, then the right column.
extern const std::array<MenuButton, 16> Menu;

const MenuButton& ButtonFor(MenuAction action);
// The button of a drawing mode (1..10).
const MenuButton& ButtonForMode(int16_t mode);
// A drawing mode (1..10), as DrawMode holds it or as a button's action.
bool IsDrawMode(int16_t mode);
bool IsDrawMode(MenuAction action);

}  // namespace plotix
