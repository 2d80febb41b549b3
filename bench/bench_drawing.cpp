// A drawing that fills the heap, made the same way for every benchmark.
#include "bench_drawing.h"

#include <cstdint>

#include "drawing/append.h"
#include "state/store.h"

namespace plotix::bench {

Counts FillHeap(Program& p) {
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int16_t>((seed >> 16) % static_cast<uint32_t>(n));
  };
  Counts c;
  for (;;) {
    CalcPoint a{next(131), next(63)};
    if (!AppendDot(p, {a})) break;
    ++c.dots;
    if (!AppendLine(p, {a, {next(131), next(63)}})) break;
    ++c.lines;
    int16_t r = static_cast<int16_t>(3 + next(25));
    double start = next(628) / 100.0;  // spans of up to a full circle, as a user enters them
    // The span is drawn before the centre: the order in which this drawing
    // was first made, so that its figures stay comparable.
    const double end = start + 0.5 + next(578) / 100.0;
    const CalcPoint centre{next(131), next(63)};
    if (!AppendArc(p, {centre, r, start, end})) break;
    ++c.arcs;
    if (!AppendNote(p, {a, static_cast<int16_t>(1 + next(3)), "NOTE"})) break;
    ++c.notes;
  }
  return c;
}

}  // namespace plotix::bench
