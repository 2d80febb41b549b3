// What the benchmarks share besides the tests' headless program: a drawing
// that fills the heap.
#pragma once

#include "state/program.h"
#include "support/test_program.h"

namespace plotix::bench {

struct Counts {
  int dots = 0, lines = 0, arcs = 0, notes = 0;
};

// Fill the heap with rounds of one object of each kind, spread over the
// Canvas by a fixed pseudo-random sequence, until an append fails.
Counts FillHeap(Program& p);

}  // namespace plotix::bench
