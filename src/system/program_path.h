// Which file a program line of PLOTIX.opt (the shell, the transfer program)
// starts.
#pragma once
#include <string>

namespace plotix {

// What the choice depends on: $PATH (unset: empty and `pathSet` false), the
// path of the running executable, and the current directory (empty: the
// process's own).
struct ProgramEnvironment {
  std::string path;
  bool pathSet = false;
  std::string exePath;
  std::string currentDir;
};

// This process's environment.
ProgramEnvironment CurrentProgramEnvironment();

// The line as it stands when it holds a slash, names a file in the current
// directory or is empty: started as it always was. Otherwise the first
// executable regular file of that name in the directories of PATH (by
// default /bin and /usr/bin), else the one in the running executable's own
// directory; when neither has one, the line as it stands, whose start then
// fails as before.
std::string ProgramToStart(const std::string& line, const ProgramEnvironment& env);

}  // namespace plotix
