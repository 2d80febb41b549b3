// Test support: runs of the real executable with a replay script in a
// scratch directory, and readers of what they leave.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace plotix::test {

struct RunSetup {
  std::string script;                             // the replay script
  std::string opt = "0\n/bin/sh\n/bin/true\n\n";  // PLOTIX.opt (see writeOpt)
  bool writeOpt = true;
  std::vector<std::string> args;             // further options
  std::map<std::string, std::string> files;  // files placed in the directory first
  std::vector<std::string> executables;      // names among `files` made executable
  bool headless = true;
};

struct RunResult {
  int exitCode = -1;
  std::string trace;                                // --trace output
  std::string out, err;                             // stdout, stderr
  std::string dir;                                  // the scratch directory (kept until the process ends)
  std::string File(const std::string& name) const;  // bytes of a file in dir, "" if none
  bool Has(const std::string& name) const;
};

// Run build/plotix --headless --replay script --trace trace.txt
// --screenshot shot.png in a fresh directory.
RunResult RunPlotix(const RunSetup& setup);

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
bool ReadPng(const std::string& path, PngImage& out);

// A fresh scratch directory under the system's temporary directory.
std::string MakeScratchDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Lines of a trace that begin with "message: " (the texts shown).
std::vector<std::string> Messages(const std::string& trace);

}  // namespace plotix::test
