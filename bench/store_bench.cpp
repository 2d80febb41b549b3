// The in-process operations on a drawing that fills the heap: RedrawAll,
// GetCommand and SaveCommand (with the keys their prompts read), the file
// text alone, and one append at that size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_drawing.h"
#include "canvas/raster.h"
#include "state/heap.h"
#include "drawing/append.h"
#include "state/store.h"
#include "files/files.h"

namespace plotix::bench {
namespace {

namespace fs = std::filesystem;

// A scratch directory for the saved drawing, removed at the end.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / ("plotix-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void CountObjects(benchmark::State& state, const Counts& c) {
  state.counters["dots"] = c.dots;
  state.counters["lines"] = c.lines;
  state.counters["arcs"] = c.arcs;
  state.counters["notes"] = c.notes;
}

void BM_RedrawAllFullHeap(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  Counts c = FillHeap(p);
  for (auto _ : state) RedrawAll(p);
  CountObjects(state, c);
  state.counters["heapFree"] = HeapLargestFree(p.heap);
}
BENCHMARK(BM_RedrawAllFullHeap)->Unit(benchmark::kMicrosecond);

// Save over an existing file, as a second save does: the prompt offers the
// name, Enter takes it.
void BM_SaveCommandFullHeap(benchmark::State& state) {
  Scratch scratch;
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  Counts c = FillHeap(p);
  p.FileName = (scratch.dir / "full.hp").string();
  b.Script("key Enter\n");
  SaveCommand(p);
  for (auto _ : state) {
    b.Rewind();
    SaveCommand(p);
  }
  if (p.texts.MessageText != "Save Complete") state.SkipWithError(p.texts.MessageText.c_str());
  CountObjects(state, c);
  state.counters["bytes"] = static_cast<double>(fs::file_size(p.FileName));
}
BENCHMARK(BM_SaveCommandFullHeap)->Unit(benchmark::kMicrosecond);

// The file text alone, without the prompt and the file system.
void BM_DrawingFileTextFullHeap(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  FillHeap(p);
  for (auto _ : state) benchmark::DoNotOptimize(DrawingFileText(p));
}
BENCHMARK(BM_DrawingFileTextFullHeap)->Unit(benchmark::kMicrosecond);

// Get of a full-heap drawing over a full-heap drawing: the name is offered,
// the clearing confirmed; reading fills the heap again and goes on to the end.
void BM_GetCommandFullHeap(benchmark::State& state) {
  Scratch scratch;
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  Counts c = FillHeap(p);
  const std::string name = (scratch.dir / "full.hp").string();
  {
    std::ofstream out(name, std::ios::binary);
    out << DrawingFileText(p);
  }
  p.FileName = name;
  b.Script("key Enter\ntext y\nkey Enter\n");
  for (auto _ : state) {
    b.Rewind();
    GetCommand(p);
  }
  if (p.texts.MessageText != "Memory FULL !!") state.SkipWithError(p.texts.MessageText.c_str());
  CountObjects(state, c);
}
BENCHMARK(BM_GetCommandFullHeap)->Unit(benchmark::kMicrosecond);

// One dot appended (and taken off again) with the heap nearly full: the
// walk to the sentinel over every dot and the heap booking.
void BM_AppendDotFullHeap(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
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
}  // namespace plotix::bench

BENCHMARK_MAIN();
