// Starting child programs and writing to the text console.
#pragma once
#include <string>
#include <vector>

namespace plotix {

// Start `path` with `args` (no shell), wait for it, and return 0 when it was
// started or the system's error number for the failed start. SIGINT and
// SIGQUIT are ignored by the editor while the child runs; the child starts
// with the default handling, in the current directory, with standard input
// from the controlling terminal or /dev/null. The child's exit code is not
// consulted.
int RunChildProgram(const std::string& path, const std::vector<std::string>& args);

// The text console (stderr).
void WriteConsoleLine(const std::string& line);

}  // namespace plotix
