// A program line run as it stands, or found on PATH and beside the program.
#include "system/program_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system/config_paths.h"

namespace plotix {

namespace fs = std::filesystem;

namespace {

constexpr const char* DefaultPath = "/bin:/usr/bin";  // execvp's, when PATH is unset

bool IsExecutableFile(const fs::path& candidate) {
  std::error_code ec;
  return fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

ProgramEnvironment CurrentProgramEnvironment() {
  ProgramEnvironment env;
  if (const char* path = std::getenv("PATH")) {
    env.path = path;
    env.pathSet = true;
  }
  env.exePath = CurrentConfigEnvironment().exePath;
  return env;
}

std::string ProgramToStart(const std::string& line, const ProgramEnvironment& env) {
  if (line.empty() || line.find('/') != std::string::npos) return line;
  std::error_code ec;
  const fs::path here = env.currentDir.empty() ? fs::path(line) : fs::path(env.currentDir) / line;
  if (fs::exists(fs::symlink_status(here, ec))) return line;
  const std::string path = env.pathSet ? env.path : DefaultPath;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    // An empty entry is the current directory, which was looked at first.
    if (!dir.empty() && IsExecutableFile(fs::path(dir) / line)) return (fs::path(dir) / line).string();
    start = end + 1;
  }
  if (!env.exePath.empty()) {
    const fs::path beside = fs::path(env.exePath).parent_path() / line;
    if (IsExecutableFile(beside)) return beside.string();
  }
  return line;
}

}  // namespace plotix
