// The screen around the Canvas (title, frame, menu columns and lamps), the
// CommandLine and MessageLine, the line input, the drawing mode and the
// frame of the button commands.
#pragma once
#include <string>

#include "state/program.h"

namespace plotix {

// screen.cpp
// The screen images (cursor, pixel block, lamp) and the layout, on a blank
// screen: what DrawScreen does first, and all that --render needs.
void PrepareScreen(Program& p);
void DrawScreen(Program& p);
void PressButton(Program& p, Column column, int16_t offset);
void ReleaseButton(Program& p, Column column, int16_t offset);
void ClearMessage(Program& p);
void ShowMessage(Program& p);
void ShowCommand(Program& p);
// Assign MessageText (cut to 180 characters) and show it.
void SetMessage(Program& p, const std::string& text);
// The cursor's calculator pixel as the message ("66, 33").
void ShowCursorPos(Program& p);
void SetWholeScreenViewPort(Program& p);
// Blank the screen rectangle (x1, y1)-(x2, y2) through a clipping viewport.
void BlankBand(Program& p, int x1, int y1, int x2, int y2);

// prompt.cpp
void PromptInput(Program& p, const std::string& prompt, std::string& answer);
// The same line input, but the characters for which `accept` is false are
// not added (the note text takes no double quote and no control character).
void PromptInputFiltered(Program& p, const std::string& prompt, std::string& answer, bool (*accept)(int key));
// The line input of the file names (Save, Get, To48): it takes no control
// character (Escape, Tab, the Ctrl keys, Delete), which would only make a
// name nobody can type in a shell (docs/FIDELITY.md).
bool FileNameCharAllowed(int key);
void PromptFileName(Program& p, const std::string& prompt, std::string& answer);
bool IsYes(const std::string& answer);
// Keyboard access for the portable code (the host behind it).
bool KeyPressed(Program& p);
int ReadKey(Program& p);

// title.cpp: the window's title ("PLOTIX — Add Line — 66, 33": the command
// the CommandLine shows, or "F1 help" when it shows none, and the calculator
// pixel under the cursor while it is on the Canvas),
// handed to the host at every keyboard poll and read.
std::string WindowTitle(const Program& p);
void ShowTitle(Program& p);

// modes.cpp
void ResetMode(Program& p);
void SelectCommand(Program& p, int16_t mode);
// The frame of a button command: ResetMode, the command's name on the
// CommandLine (for those that have one) and its lamp lit; at the end the
// CommandLine cleared (unless the command keeps its name there) and the
// lamp put out.
enum class CommandLineAfter { Cleared, Kept };
void BeginCommand(Program& p, MenuAction action);
void EndCommand(Program& p, MenuAction action, CommandLineAfter after = CommandLineAfter::Cleared);

}  // namespace plotix
