// The drawing file: saving, loading, the download, the DOS shell and the
// help page (save.cpp, load.cpp, download.cpp, help.cpp).
#pragma once
#include <istream>
#include <string>

#include "state/program.h"

namespace plotix {

// The bytes of the drawing file for the current lists.
std::string DrawingFileText(Program& p);
void SaveCommand(Program& p);

// What the reader took out of the notes it read: after the calculator's
// transfer decoding, the characters the Note prompt refuses.
struct NoteDrops {
  int notes = 0;        // notes that lost characters
  std::string first;    // the first such note's text, as kept
  std::string dropped;  // the characters dropped, each once, in the order first seen
};
// Read a drawing file into the lists (already cleared), as GetCommand does:
// appends every object read, with MemoryOk before each. A note's text is
// read as the calculator imports it (DecodeCalcTransfer), without the
// characters the Note prompt refuses.
NoteDrops ReadDrawing(Program& p, std::istream& in);
// The message naming the first note that lost characters, and what it lost;
// empty when none did.
std::string NoteDropMessage(const NoteDrops& drops);
void GetCommand(Program& p);

// "take plotix.ini, send " and the name, cut to the 126 characters of a
// command tail.
std::string TransferCommandTail(const std::string& fileName);
void To48Command(Program& p);
void ShellCommand(Program& p);
// F1: the help page on the text screen until a key is pressed.
void HelpCommand(Program& p);
// Leave graphics mode for the text screen, and come back with the whole
// screen rebuilt (DrawScreen, RedrawAll).
void LeaveGraphics(Program& p);
void ReturnToGraphics(Program& p);

}  // namespace plotix
