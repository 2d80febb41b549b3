// A fresh headless program in-process, for the tests and the benchmarks.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"
#include "state/program.h"

namespace plotix::test {

// A started headless program (graphics on, screen drawn, lists made) whose
// input comes from a replay script; running out of script throws
// ReplayFinished.
struct TestProgram {
  explicit TestProgram(int16_t driver = 3, const std::string& script = "", bool mouse = true);
  ~TestProgram();
  // Replace the remaining input with a script.
  void Script(const std::string& script);
  // Read the script given last again from its start.
  void Rewind();
  Host host;
  std::unique_ptr<Program> program;
  Program& p() { return *program; }
};

}  // namespace plotix::test
