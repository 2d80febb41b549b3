// The candidate places of a configuration file and the search through them.
#include "system/config_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plotix {

namespace fs = std::filesystem;

namespace {

// Lists the places where a configuration file may be, then picks the first one present.
// CurrentConfigEnvironment gathers the inputs, ConfigCandidates turns them into paths without
// touching the disk, and FirstExisting probes those in order. An unset variable reads as empty,
// which fails IsAbsolute and so adds no place.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

ConfigEnvironment CurrentConfigEnvironment() {
  ConfigEnvironment env;
  env.xdgConfigHome = Environment("XDG_CONFIG_HOME");
  env.home = Environment("HOME");
  std::error_code ec;
  // Passing ec keeps a failed read from throwing; exePath then stays empty and the share place is
  // left out.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) env.exePath = exe.string();
  return env;
}

std::vector<std::string> ConfigCandidates(const std::string& fileName, const ConfigEnvironment& env) {
  std::vector<std::string> places{fileName};
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (IsAbsolute(env.xdgConfigHome)) places.push_back((fs::path(env.xdgConfigHome) / "plotix" / fileName).string());
  else if (IsAbsolute(env.home)) places.push_back((fs::path(env.home) / ".config" / "plotix" / fileName).string());
  if (IsAbsolute(env.exePath)) {
    // The first parent_path drops the program's name, the second its directory: /usr/bin/plotix
    // leads to /usr/share/plotix.
    fs::path share = fs::path(env.exePath).parent_path().parent_path() / "share" / "plotix" / fileName;
    places.push_back(share.lexically_normal().string());
  }
  return places;
}

std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    std::error_code ec;
    // A link in the last position is not followed, so a dangling one counts as found.
    fs::file_status st = fs::symlink_status(path, ec);
    // Only "no such entry" moves on; any other failure belongs to the reader.
    bool missing = ec ? ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory
                      : st.type() == fs::file_type::not_found;
    if (!missing) return path;
  }
  return "";
}

std::string JoinPlaces(const std::vector<std::string>& candidates) {
  std::string line;
  // The "./" is for display only; FirstExisting probes the path without it.
  for (const std::string& path : candidates)
    line += (line.empty() ? "" : ", ") + (IsAbsolute(path) ? path : "./" + path);
  return line;
}

}  // namespace plotix
