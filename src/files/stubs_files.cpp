// TEMPORARY: replaced by saving, loading, the download and the shell.
#include "files/files.h"
namespace plotix {
std::string DrawingFileText(Program&) { return {}; }
void SaveCommand(Program&) {}
void ReadDrawing(Program&, std::istream&) {}
void GetCommand(Program&) {}
void To48Command(Program&) {}
void ShellCommand(Program&) {}
int RenderMain(int, char**) { return 64; }
}  // namespace plotix
