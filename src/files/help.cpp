// F1: a page of help on the text screen, kept until a key is pressed; then
// the whole screen is rebuilt, as after the DOS shell.
#include <iterator>
#include <string>

#include "files/files.h"
#include "host/host.h"
#include "screen/screen.h"

namespace plotix {

namespace {

// 80 columns at most; 24 lines at most, so that the last line's end does not scroll
// the 25-row text screen.
constexpr const char* HelpPage[] = {
    " PLOTIX - HP48SX Graphics Generator                                   Help (F1)",
    " Draw     d Add Dot      l Add Line      a Add Arc      n Add Note",
    " Delete   D Delete Dot   L Delete Line   A Delete Arc   N Delete Note",
    " Area     c Copy Area    m Move Area     (span the area, then place it)",
    " Files    s Save         g Get           r Redraw       e Erase     q Quit",
    " Cursor   the arrow keys or the mouse; Enter or the left button acts there:",
    "          a point of a line, an arc or an area, a dot, a note, a menu button",
    " Undo     Backspace or the right button takes back the last change;",
    "          the next Undo brings it back",
    " Menu     the buttons left and right of the Canvas are the same commands",
    " To48 (t) sends a saved file to the calculator: the transfer program named",
    "          in line 3 of PLOTIX.opt runs with \"take plotix.ini, send NAME\"",
    " Shell (o) starts the command interpreter of line 2; type exit to come back",
    " Break    Ctrl+Break (Ctrl+Pause) ends a program of t or o that does not end",
    " PLOTIX.opt is read from the current folder, then $XDG_CONFIG_HOME/plotix/",
    "          (by default ~/.config/plotix/), then the installed share/plotix/",
    " Options  --headless --replay FILE --record FILE --screenshot FILE --trace FILE",
    "          --no-mouse --render DRAWING|IMAGE OUT.png [--scale N] [--calculator]",
    "          --grob DRAWING|IMAGE OUT --send FILE PORT --template IMAGE; an IMAGE",
    "          (PNG, JPEG) takes --dither floyd-steinberg|atkinson|ordered, --fill,",
    "          --threshold N, --invert, --gamma G; plotix --help tells them all",
    " F2, F3   F2 the calculator's view of the notes, F3 the template; on and off",
    " Window   F11 or Alt+Enter: full screen; the title shows the command and pixel",
    "                     Press a key to return to PLOTIX",
};

}  // namespace

void HelpCommand(Program& p) {
  ResetMode(p);
  LeaveGraphics(p);
  HostWriteText(p.host, std::string("\033[?25l") + HelpPage[0]);  // no cursor on the page
  for (std::size_t i = 1; i < std::size(HelpPage); ++i) HostWriteText(p.host, HelpPage[i]);
  HostWaitForKey(p.host, p.gfx);
  ReturnToGraphics(p);
}

}  // namespace plotix
