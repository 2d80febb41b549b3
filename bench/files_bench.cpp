// Reading and writing the drawing file that fills the heap, each beside a
// floor measured in the same run: read(2) of the file, write + fsync +
// rename, a minimal single-pass parser over std::from_chars and a formatter
// into one reserved buffer with std::to_chars.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_drawing.h"
#include "files/files.h"
#include "system/files_io.h"
#include "state/store.h"

namespace plotix::bench {
namespace {

namespace fs = std::filesystem;

// The full-heap drawing as text and as a file in a scratch directory that
// lives as long as the benchmark program.
struct FullHeapFile {
  fs::path dir;
  std::string name;
  std::string text;
  FullHeapFile() {
    dir = fs::temp_directory_path() / ("plotix-files-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    name = (dir / "full.hp").string();
    test::TestProgram b(3, "", /*mouse=*/false);
    FillHeap(b.p());
    text = DrawingFileText(b.p());
    std::ofstream(name, std::ios::binary) << text;
  }
  ~FullHeapFile() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const FullHeapFile& File() {
  static const FullHeapFile file;
  return file;
}

// The floor's read: open(2), read(2) until the end into BUF, close(2); the
// number of bytes read.
std::size_t ReadWhole(const std::string& name, std::vector<char>& buf) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  std::size_t got = 0;
  for (;;) {
    ssize_t n = read(fd, buf.data() + got, buf.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return got;
}

// ------------------------------------------------------------------ floors

// read(2) of the whole file into a buffer kept between iterations.
void BM_FloorReadFile(benchmark::State& state) {
  const FullHeapFile& f = File();
  std::vector<char> buf(f.text.size() + 4096);
  for (auto _ : state) {
    std::size_t got = ReadWhole(f.name, buf);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_FloorReadFile)->Unit(benchmark::kMicrosecond);

struct FloorNote {
  int16_t x, y, size;
  std::string text;
};
struct FloorArc {
  int16_t x, y, r;
  double a, b;
};
struct FloorDrawing {
  std::vector<int16_t> dots, lines;
  std::vector<FloorArc> arcs;
  std::vector<FloorNote> notes;
  void Clear() {
    dots.clear();
    lines.clear();
    arcs.clear();
    notes.clear();
  }
};

// The least a reader of the editor's own lines must do: one pass per line,
// the kind from the line's last word, every number by from_chars, a note's
// text copied out.
void FloorParse(std::string_view text, FloorDrawing& d) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (!eol) eol = end;
    int16_t v[4] = {};
    int count = 0;
    const char* q = p;
    const char last = eol - p > 2 ? eol[-2] : 0;  // N(E) L(INE) O(N) R(C) P(L)
    const int wanted = last == 'N' ? 4 : last == 'O' ? 2 : last == 'R' ? 3 : last == 'P' ? 2 : 0;
    for (; count < wanted && q < eol; ++q)
      if (*q == '#') q = std::from_chars(q + 1, eol, v[count++]).ptr;
    if (last == 'N') {
      for (int i = 0; i < 4; ++i) d.lines.push_back(v[i]);
    } else if (last == 'O') {
      d.dots.push_back(v[0]);
      d.dots.push_back(v[1]);
    } else if (last == 'R') {
      FloorArc a{v[0], v[1], v[2], 0, 0};
      q = std::from_chars(q, eol, a.a).ptr;
      std::from_chars(q + 1, eol, a.b);
      d.arcs.push_back(a);
    } else if (last == 'P') {
      const char* open = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(eol - q)));
      const char* close =
          static_cast<const char*>(std::memchr(open + 1, '"', static_cast<std::size_t>(eol - open - 1)));
      d.notes.push_back({v[0], v[1], static_cast<int16_t>(close[2] - '0'), std::string(open + 1, close)});
    }
    p = eol + 2;
  }
}

void BM_FloorParseText(benchmark::State& state) {
  const FullHeapFile& f = File();
  FloorDrawing d;
  for (auto _ : state) {
    d.Clear();
    FloorParse(f.text, d);
    benchmark::DoNotOptimize(d.notes.data());
  }
  state.counters["notes"] = static_cast<double>(d.notes.size());
  state.counters["arcs"] = static_cast<double>(d.arcs.size());
}
BENCHMARK(BM_FloorParseText)->Unit(benchmark::kMicrosecond);

// read(2) and the minimal parser: the floor of reading the file.
void BM_FloorReadAndParseFile(benchmark::State& state) {
  const FullHeapFile& f = File();
  std::vector<char> buf(f.text.size() + 4096);
  FloorDrawing d;
  for (auto _ : state) {
    std::size_t got = ReadWhole(f.name, buf);
    d.Clear();
    FloorParse({buf.data(), got}, d);
    benchmark::DoNotOptimize(d.notes.data());
  }
}
BENCHMARK(BM_FloorReadAndParseFile)->Unit(benchmark::kMicrosecond);

// The least a writer must do: every piece copied or converted straight into
// one buffer, reserved once for the longest text.
struct FloorWriter {
  char* at;
  void Put(std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    at += s.size();
  }
  void PutInt(int v) { at = std::to_chars(at, at + 8, v).ptr; }
  void PutAngle(double v) { at = std::to_chars(at, at + 400, v, std::chars_format::fixed, 4).ptr; }
  void PutPair(CalcPoint c) {
    Put("{ #");
    PutInt(c.x);
    Put(" #");
    PutInt(c.y);
    Put(" }");
  }
};

void FloorFormat(const Store& s, std::string& out) {
  FloorWriter w{out.data()};
  w.Put("%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n");
  for (const NoteNode* n = s.NoteList; n->Next; n = n->Next) {
    w.Put("PICT ");
    w.PutPair(n->Data.Pos);
    w.Put(" \"");
    w.Put(n->Data.Text);
    w.Put("\" ");
    w.PutInt(n->Data.Size);
    w.Put(" \\->GROB REPL\r\n");
  }
  for (const LineNode* n = s.LineList; n->Next; n = n->Next) {
    w.PutPair(n->Data.P1);
    w.PutPair(n->Data.P2);
    w.Put(" LINE\r\n");
  }
  for (const DotNode* n = s.DotList; n->Next; n = n->Next) {
    w.PutPair(n->Data.Pos);
    w.Put(" PIXON\r\n");
  }
  for (const ArcNode* n = s.ArcList; n->Next; n = n->Next) {
    w.PutPair(n->Data.Centre);
    w.Put(" #");
    w.PutInt(n->Data.Radius);
    w.Put(" ");
    w.PutAngle(n->Data.StartAngle);
    w.Put(" ");
    w.PutAngle(n->Data.EndAngle);
    w.Put(" ARC\r\n");
  }
  w.Put("\\>>\r\n");
  out.resize(static_cast<std::size_t>(w.at - out.data()));
}

void BM_FloorFormatText(benchmark::State& state) {
  test::TestProgram b(3, "", /*mouse=*/false);
  FillHeap(b.p());
  // Room for every object at its longest (this drawing's angles are short:
  // 24 bytes each at most).
  const Store& s = b.p().store;
  std::size_t bound = 64;
  for (const NoteNode* n = s.NoteList; n->Next; n = n->Next) bound += 49 + n->Data.Text.size();
  for (const LineNode* n = s.LineList; n->Next; n = n->Next) bound += 45;
  for (const DotNode* n = s.DotList; n->Next; n = n->Next) bound += 27;
  for (const ArcNode* n = s.ArcList; n->Next; n = n->Next) bound += 35 + 2 * 24;
  std::string out;
  for (auto _ : state) {
    out.resize(bound);
    FloorFormat(s, out);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != File().text) state.SkipWithError("the floor formatter wrote other bytes");
}
BENCHMARK(BM_FloorFormatText)->Unit(benchmark::kMicrosecond);

// A temporary file beside the target, written, synced, closed and renamed
// over it, and the directory synced: the system calls of a safe save.
void BM_FloorWriteSyncRename(benchmark::State& state) {
  const FullHeapFile& f = File();
  const std::string target = (f.dir / "floor.hp").string();
  const std::string temp = target + ".tmp";
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = write(fd, f.text.data(), f.text.size()) == static_cast<ssize_t>(f.text.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = rename(temp.c_str(), target.c_str()) == 0 && ok;
    int dfd = open(f.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(dfd);
    close(dfd);
    if (!ok) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_FloorWriteSyncRename)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ editor

// The objects read (the heap refuses the last arcs of the full-heap file:
// it was filled in another order).
void CountRead(benchmark::State& state, const Program& p) {
  auto count = [](const auto* first) {
    int n = 0;
    for (; first->Next; first = first->Next) ++n;
    return static_cast<double>(n);
  };
  state.counters["dots"] = count(p.store.DotList);
  state.counters["lines"] = count(p.store.LineList);
  state.counters["arcs"] = count(p.store.ArcList);
  state.counters["notes"] = count(p.store.NoteList);
}

// ReadDrawing of the file (opened as Get opens it) into an emptied drawing;
// emptying it is not timed.
void BM_ReadDrawingFile(benchmark::State& state) {
  const FullHeapFile& f = File();
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  for (auto _ : state) {
    state.PauseTiming();
    ClearDrawing(p);
    state.ResumeTiming();
    auto in = OpenForReading(f.name);
    ReadDrawing(p, *in);
  }
  CountRead(state, p);
}
BENCHMARK(BM_ReadDrawingFile)->Unit(benchmark::kMicrosecond);

// The same from the text in memory, beside the parser floor.
void BM_ReadDrawingText(benchmark::State& state) {
  const FullHeapFile& f = File();
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  for (auto _ : state) {
    state.PauseTiming();
    ClearDrawing(p);
    std::istringstream in(f.text);
    state.ResumeTiming();
    ReadDrawing(p, in);
  }
  CountRead(state, p);
}
BENCHMARK(BM_ReadDrawingText)->Unit(benchmark::kMicrosecond);

// The file's bytes through a safe save, without the prompt: the floor is
// BM_FloorWriteSyncRename plus BM_FloorFormatText.
void BM_SaveFileFullHeap(benchmark::State& state) {
  const FullHeapFile& f = File();
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  FillHeap(p);
  const std::string target = (f.dir / "saved.hp").string();
  std::ofstream(target, std::ios::binary) << "old";
  for (auto _ : state) {
    SaveFile file;
    if (!SaveFileOpen(file, target)) state.SkipWithError("cannot open");
    SaveFileWrite(file, DrawingFileText(p));
    if (!SaveFileClose(file)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveFileFullHeap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plotix::bench
