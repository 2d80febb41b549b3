// The main loop and the dispatch of keys, mouse buttons and the Enter action.
#include "shell/main_loop.h"

#include "canvas/raster.h"
#include "drawing/add.h"
#include "drawing/area.h"
#include "drawing/delete.h"
#include "drawing/undo.h"
#include "files/files.h"
#include "host/host.h"
#include "device/pc_keys.h"
#include "screen/cursor.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "shell/commands.h"
#include "shell/template.h"

namespace plotix {

namespace {

// F2 switches the notes between the stroked font and the calculator's cell
// fonts and redraws; nothing else changes: no list, file, Undo or message.
void ToggleCalculatorView(Program& p) {
  p.flags.calculatorView = !p.flags.calculatorView;
  RedrawAll(p);
}

void HandleExtendedKey(Program& p, int scan) {
  switch (scan) {
    case ScanF2: ToggleCalculatorView(p); break;
    case ScanF3: ToggleTemplate(p); break;
    case ScanUp: CursorUp(p); break;
    case ScanDown: CursorDown(p); break;
    case ScanRight: CursorRight(p); break;
    case ScanLeft: CursorLeft(p); break;
    case ScanF1: HelpCommand(p); break;
    default: break;
  }
}

}  // namespace

void HandleKey(Program& p) {
  const int key = ReadKey(p);
  switch (key) {
    case KeyExtended: HandleExtendedKey(p, ReadKey(p)); break;
    case KeyEnter: ActAtCursor(p); break;
    case KeyBackspace: Undo(p); break;
    case 'd': SelectCommand(p, ModeAddDot); break;
    // Upper case deletes, Caps Lock or not (docs/FIDELITY.md, "Caps Lock").
    case 'D': SelectCommand(p, ModeDeleteDot); break;
    case 'l': SelectCommand(p, ModeAddLine); break;
    case 'L': SelectCommand(p, ModeDeleteLine); break;
    case 'a': SelectCommand(p, ModeAddArc); break;
    case 'A': SelectCommand(p, ModeDeleteArc); break;
    case 'n': SelectCommand(p, ModeAddNote); break;
    case 'N': SelectCommand(p, ModeDeleteNote); break;
    case 'c':
    case 'C': SelectCommand(p, ModeCopyArea); break;
    case 'm':
    case 'M': SelectCommand(p, ModeMoveArea); break;
    case 'r':
    case 'R': RedrawCommand(p); break;
    case 'e':
    case 'E': EraseCommand(p); break;
    case 's':
    case 'S': SaveCommand(p); break;
    case 'g':
    case 'G': GetCommand(p); break;
    case 't':
    case 'T': To48Command(p); break;
    case 'o':
    case 'O': ShellCommand(p); break;
    case 'q':
    case 'Q': QuitCommand(p); break;
    default: ResetMode(p); break;
  }
}

void PollMouse(Program& p) {
  int16_t dx = 0, dy = 0;
  MouseMotionCounts(p, dx, dy);
  MouseMove(p, dx, dy);
  if (MouseButtonPresses(p, 0) != 0) ActAtCursor(p);
  if (MouseButtonPresses(p, 1) != 0) Undo(p);
}

void ActAtCursor(Program& p) {
  UpdateCursorPos(p);
  if (!InCanvas(p)) {
    MenuClick(p);
    return;
  }
  switch (p.DrawMode) {
    case ModeAddDot: AddDot(p); break;
    case ModeAddLine: AddLine(p); break;
    case ModeAddArc: AddArc(p); break;
    case ModeAddNote: AddNote(p); break;
    case ModeDeleteDot: DeleteDot(p); break;
    case ModeDeleteLine: DeleteLine(p); break;
    case ModeDeleteArc: DeleteArc(p); break;
    case ModeDeleteNote: DeleteNote(p); break;
    case ModeCopyArea: CopyArea(p); break;
    case ModeMoveArea: MoveArea(p); break;
    default: ShowCursorPos(p); break;
  }
}

namespace {

// An image given to the window (the page's drop) becomes the template, as
// --template makes one; one that cannot be converted says why.
void TakeGivenImage(Program& p) {
  HostImage image;
  if (!HostTakeImage(p.host, image)) return;
  std::string error;
  if (!LoadTemplate(p, {"", image.rgba.data(), image.width, image.height, 1}, ImageOptions{}, error))
    SetMessage(p, CutText(error));
}

}  // namespace

void MainLoop(Program& p) {
  do {
    // The window's close button asks the Quit question, as "q" does; once
    // it is answered yes no further key is taken.
    if (HostTakeCloseRequest(p.host)) QuitCommand(p);
    TakeGivenImage(p);
    if (!p.flags.QuitRequested && KeyPressed(p)) HandleKey(p);
    if (p.flags.MousePresent) PollMouse(p);
  } while (!p.flags.QuitRequested);
}

}  // namespace plotix
