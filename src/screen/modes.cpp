// The active drawing mode, and the frame every button command runs in.
#include "screen/screen.h"

namespace plotix {

// Keeps DrawMode, the lamps and the CommandLine in step. Selecting a mode and beginning a button
// command both reset first, which puts out the old mode's lamp. A mode's lamp then stays lit until
// the next reset, a button command's only until EndCommand.
void ResetMode(Program& p) {
  if (IsDrawMode(p.DrawMode)) {
    const MenuButton& b = ButtonForMode(p.DrawMode);
    ReleaseButton(p, b.column, b.offset);
  }
  p.DrawMode = ModeNone;
  ClearMessage(p);
  p.texts.CommandText.clear();
  ShowCommand(p);
}

void SelectCommand(Program& p, int16_t mode) {
  ResetMode(p);
  // Any other value leaves the reset state: ModeNone and a blank CommandLine.
  if (!IsDrawMode(mode)) return;
  p.DrawMode = mode;
  const MenuButton& b = ButtonForMode(mode);
  p.texts.CommandText = b.command;
  ShowCommand(p);
  PressButton(p, b.column, b.offset);
}

void BeginCommand(Program& p, MenuAction action) {
  ResetMode(p);
  const MenuButton& b = ButtonFor(action);
  if (*b.command != '\0') {
    p.texts.CommandText = b.command;
    ShowCommand(p);
  }
  PressButton(p, b.column, b.offset);
}

void EndCommand(Program& p, MenuAction action, CommandLineAfter after) {
  const MenuButton& b = ButtonFor(action);
  if (*b.command != '\0' && after == CommandLineAfter::Cleared) {
    p.texts.CommandText.clear();
    ShowCommand(p);
  }
  ReleaseButton(p, b.column, b.offset);
}

}  // namespace plotix
