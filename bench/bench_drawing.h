// What the benchmarks share: a started headless program, and a drawing that
// fills the heap.
#pragma once
#include <memory>
#include <string>

#include "platform/host.h"
#include "state/program.h"

namespace plotix::bench {

// A started headless program on the EGA screen, without a mouse; its input
// is a replay script (none at first).
struct BenchProgram {
  Host host;
  std::unique_ptr<Program> program;
  BenchProgram();
  Program& p() { return *program; }
  // The keys the next prompts read, in replay script form.
  void Input(const std::string& script);
  // Read the same keys again (the script given last).
  void Rewind();
};

struct Counts {
  int dots = 0, lines = 0, arcs = 0, notes = 0;
};

// Fill the heap with rounds of one object of each kind, spread over the
// Canvas by a fixed pseudo-random sequence, until an append fails.
Counts FillHeap(Program& p);

}  // namespace plotix::bench
