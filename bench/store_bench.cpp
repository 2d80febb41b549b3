// RedrawAll of a drawing that fills the heap, and one append at that size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "canvas/raster.h"
#include "drawing/heap.h"
#include "drawing/store.h"
#include "platform/host.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace plotix {
namespace {

// A started headless program on the EGA screen, without input.
struct BenchProgram {
  Host host;
  std::unique_ptr<Program> program;
  BenchProgram() {
    HostOptions options;
    options.headless = true;
    options.noMouse = true;
    std::string error;
    if (!HostStart(host, options, error)) throw std::runtime_error(error);
    program = std::make_unique<Program>(host);
    program->settings.GraphDriver = 3;
    program->settings.GraphMode = ModeForDriver(3);
    if (StartProgram(*program) != 0) throw std::runtime_error("graphics did not start");
  }
};

struct Counts {
  int dots = 0, lines = 0, arcs = 0, notes = 0;
};

// Fill the heap with rounds of one object of each kind, spread over the
// Canvas by a fixed pseudo-random sequence, until an append fails.
Counts FillHeap(Program& p) {
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int16_t>((seed >> 16) % static_cast<uint32_t>(n));
  };
  Counts c;
  for (;;) {
    CalcPoint a{next(131), next(63)};
    if (!AppendDot(p, a)) break;
    ++c.dots;
    if (!AppendLine(p, a, {next(131), next(63)})) break;
    ++c.lines;
    int16_t r = static_cast<int16_t>(3 + next(25));
    double start = next(628) / 100.0;  // spans of up to a full circle, as a user enters them
    if (!AppendArc(p, {next(131), next(63)}, r, start, start + 0.5 + next(578) / 100.0)) break;
    ++c.arcs;
    if (!AppendNote(p, a, static_cast<int16_t>(1 + next(3)), "NOTE")) break;
    ++c.notes;
  }
  return c;
}

void BM_RedrawAllFullHeap(benchmark::State& state) {
  BenchProgram b;
  Program& p = *b.program;
  Counts c = FillHeap(p);
  for (auto _ : state) RedrawAll(p);
  state.counters["dots"] = c.dots;
  state.counters["lines"] = c.lines;
  state.counters["arcs"] = c.arcs;
  state.counters["notes"] = c.notes;
  state.counters["heapFree"] = HeapLargestFree(p.heap);
}
BENCHMARK(BM_RedrawAllFullHeap)->Unit(benchmark::kMicrosecond);

// One dot appended (and taken off again) with the heap nearly full: the
// walk to the sentinel over every dot and the heap booking.
void BM_AppendDotFullHeap(benchmark::State& state) {
  BenchProgram b;
  Program& p = *b.program;
  FillHeap(p);
  // The heap is full: give the append room by holding back 512 bytes less.
  HeapSetReserve(p.heap, HeapReserveSize - 512);
  for (auto _ : state) {
    DotNode* n = AppendDot(p, {10, 10});
    if (!n) {
      state.SkipWithError("append failed");
      break;
    }
    // Unlink the dot again so that every iteration appends at the same size.
    DotNode* fresh = n->Next;
    n->Prev->Next = fresh;
    fresh->Prev = n->Prev;
    FreeNode(p, n);
  }
}
BENCHMARK(BM_AppendDotFullHeap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plotix

BENCHMARK_MAIN();
