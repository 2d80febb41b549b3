// Where the program's configuration files are looked for: the current
// directory, the user's configuration directory, the installed share/plotix.
#pragma once
#include <string>
#include <vector>

namespace plotix {

// What the places depend on: $XDG_CONFIG_HOME, $HOME and the path of the
// running executable (each empty when unknown).
struct ConfigEnvironment {
  std::string xdgConfigHome;
  std::string home;
  std::string exePath;
};

// The environment of this process (the executable from /proc/self/exe).
ConfigEnvironment CurrentConfigEnvironment();

// The paths at which `fileName` is looked for, in order: `fileName` itself
// (the current directory), XDG_CONFIG_HOME/plotix/ (when it is an absolute
// path, else HOME/.config/plotix/), and <exe dir>/../share/plotix/.
std::vector<std::string> ConfigCandidates(const std::string& fileName, const ConfigEnvironment& env);

// The first candidate that exists (as anything: a directory or an unreadable
// file is found, so that reading it reports why), or empty when none does.
std::string FirstExisting(const std::vector<std::string>& candidates);

// The candidates as one line for a message: "./a, /b, /c".
std::string JoinPlaces(const std::vector<std::string>& candidates);

}  // namespace plotix
