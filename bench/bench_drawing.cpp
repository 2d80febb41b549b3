#include "bench_drawing.h"

#include <cstdint>
#include <stdexcept>

#include "drawing/append.h"
#include "state/store.h"
#include "platform/replay.h"
#include "shell/startup.h"

namespace plotix::bench {

BenchProgram::BenchProgram() {
  std::string error;
  program = StartHeadlessProgram(host, 3, /*mouse=*/false, error);
  if (!program) throw std::runtime_error(error);
}

void BenchProgram::Input(const std::string& script) {
  auto replay = std::make_unique<Replay>();
  std::string error;
  if (!ParseReplay(script, *replay, error)) throw std::runtime_error("script: " + error);
  host.replay = std::move(replay);
}

void BenchProgram::Rewind() {
  if (host.replay) host.replay->next = 0;
}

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
    if (!AppendArc(p, {{next(131), next(63)}, r, start, start + 0.5 + next(578) / 100.0})) break;
    ++c.arcs;
    if (!AppendNote(p, {a, static_cast<int16_t>(1 + next(3)), "NOTE"})) break;
    ++c.notes;
  }
  return c;
}

}  // namespace plotix::bench
