// RedrawAll of hand-made drawings that once froze the editor: arcs with
// enormous spans, arcs far beyond the double's integers, arcs of the largest
// radius, lines from one end of the 16-bit range to the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numbers>

#include "bench_drawing.h"
#include "canvas/raster.h"
#include "drawing/append.h"
#include "state/store.h"

namespace plotix::bench {
namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

struct Random {
  uint32_t seed;
  int Next(int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  }
  int16_t Any16() { return static_cast<int16_t>(Next(65536) - 32768); }
};

enum Kind { SpanTo1e308, From1e15, Radius32767, Radius32767Crossing, LongLines };

// Appends the objects of one hostile drawing; returns how many the heap took.
int FillHostile(Program& p, Kind kind) {
  Random rng{2024};
  int n = 0;
  const int wanted = kind == LongLines ? 3000 : 2400;
  for (; n < wanted; ++n) {
    const CalcPoint centre{static_cast<int16_t>(rng.Next(131)), static_cast<int16_t>(rng.Next(63))};
    bool ok = false;
    switch (kind) {
      case SpanTo1e308:  // every radius a user can enter, from 0 to near the largest double
        ok = AppendArc(p, {centre, static_cast<int16_t>(1 + rng.Next(150)), 0, 1e308});
        break;
      case From1e15:  // radii small enough that the step still moves the angle
        ok = AppendArc(p, {centre, static_cast<int16_t>(1 + rng.Next(15)), 1e15, 1e308});
        break;
      case Radius32767:  // full circles far around the Canvas
        ok = AppendArc(p, {centre, 32767, 0, TwoPi});
        break;
      case Radius32767Crossing: {  // full circles through the Canvas, centres far off
        const CalcPoint far{static_cast<int16_t>(-32700 + rng.Next(100)), static_cast<int16_t>(rng.Next(63))};
        ok = AppendArc(p, {far, 32767, 0, TwoPi});
        break;
      }
      case LongLines: {
        const CalcPoint a{-32768, rng.Any16()}, b{32767, rng.Any16()};
        ok = n % 2 ? AppendLine(p, {a, b}) : AppendLine(p, {{a.y, a.x}, {b.y, b.x}});
        break;
      }
    }
    if (!ok) break;
  }
  return n;
}

void BM_RedrawAllHostile(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  const int objects = FillHostile(p, static_cast<Kind>(state.range(0)));
  for (auto _ : state) RedrawAll(p);
  state.counters["objects"] = objects;
}
BENCHMARK(BM_RedrawAllHostile)
    ->ArgName("kind")
    ->Arg(SpanTo1e308)
    ->Arg(From1e15)
    ->Arg(Radius32767)
    ->Arg(Radius32767Crossing)
    ->Arg(LongLines)
    ->Unit(benchmark::kMillisecond);

// The full circle of radius 20000 that crosses the Canvas near t = 5.6.
void BM_DrawArcFarCentre(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  for (auto _ : state) DrawArc(p, {{-15447, -12595}, 20000, 0, TwoPi}, false);
}
BENCHMARK(BM_DrawArcFarCentre)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plotix::bench
