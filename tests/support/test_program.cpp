// A started headless program whose input is a replay script.
#include "support/test_program.h"

#include <stdexcept>

#include "host/replay.h"
#include "shell/startup.h"

namespace plotix::test {

TestProgram::TestProgram(int16_t driver, const std::string& script, bool mouse) {
  std::string error;
  program = StartHeadlessProgram(host, driver, mouse, error);
  if (!program) throw std::runtime_error(error);
  Script(script);
}

TestProgram::~TestProgram() = default;

// Parses into a fresh Replay and hands it to host only on success, so a script that fails to parse
// throws and leaves the earlier input in place.
void TestProgram::Script(const std::string& script) {
  auto replay = std::make_unique<Replay>();
  std::string error;
  if (!ParseReplay(script, *replay, error)) throw std::runtime_error("script: " + error);
  host.replay = std::move(replay);
}

// Only the read position goes back; the program keeps its present state.
void TestProgram::Rewind() {
  if (host.replay) host.replay->next = 0;
}

}  // namespace plotix::test
