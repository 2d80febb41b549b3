// The drawing file: saving, loading, the download and the DOS shell.
// save.cpp, load.cpp and download.cpp.
#pragma once
#include <istream>
#include <string>

#include "state/program.h"

namespace plotix {

// The bytes of the drawing file for the current lists.
std::string DrawingFileText(Program& p);
void SaveCommand(Program& p);

// Read a drawing file into the lists (already cleared), as GetCommand does:
// appends every object read, with MemoryOk before each.
void ReadDrawing(Program& p, std::istream& in);
void GetCommand(Program& p);

// "take plotix.ini, send " and the name, cut to the 126 characters of a
// command tail.
std::string TransferCommandTail(const std::string& fileName);
void To48Command(Program& p);
void ShellCommand(Program& p);

}  // namespace plotix
