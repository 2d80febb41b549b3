// Invariants of a running program, and the checks the fuzz targets apply
// to one input (shared with the tests that replay the kept inputs). Each
// returns an empty string when all holds, else what was broken.
#pragma once
#include <string>

#include "state/program.h"

namespace plotix::test {

// Every list and parked chain well formed: Next/Prev pairs agree, the
// first node has no Prev, the chain ends.
std::string CheckListShapes(const Program& p);
// The heap model books exactly the live nodes, the parked chains, the three
// screen images and the graphics buffer; free and booked blocks tile the
// heap, and HeapLargestFree is the largest gap below the reserve.
std::string CheckHeapBooking(const Program& p);
// The objects of the four lists as text, angles to four decimals.
std::string ListsText(const Program& p);

// A started headless program (no window, no input), made on first use.
Program& QuietProgram();
// Read bytes as a drawing file, RedrawAll, then save and read back: the
// same lists, well formed and booked.
std::string CheckDrawingInput(Program& p, const std::string& bytes);
// The same without RedrawAll: the reader and the writer alone.
std::string CheckReaderInput(Program& p, const std::string& bytes);
std::string CheckReadBack(Program& p, const std::string& bytes, bool redraw);
// ParseSettings on bytes: success without an error text, failure with one,
// paths within their 40 characters.
std::string CheckSettingsInput(const std::string& bytes);
// ParseReplay on bytes; a script that parses is written back event by
// event and parses again into the same events.
std::string CheckReplayInput(const std::string& bytes);
// A child's output on the text screen, whole and cut into pieces: the guard
// hands on only its safe language, the same however the bytes are cut, and
// the grid reads back within its 80 x 25 cells with the cursor on it.
std::string CheckTextScreenInput(const std::string& bytes);
// The Kermit sender fed bytes from the line (and time, and a cancel, by the
// input's own codes): it ends, every packet it wrote is well formed, and it
// reports a file sent only when its data packets hold exactly that file.
std::string CheckKermitInput(const std::string& bytes);

// ReadImage on bytes (at most a megapixel): an image read whole hands every
// pixel over once, within its size, then converts; a refusal gives a reason.
std::string CheckImageInput(const std::string& bytes);

}  // namespace plotix::test
