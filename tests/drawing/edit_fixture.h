// A started headless program with helpers to fill the lists by hand, to
// read them back as text and to look at the Canvas.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "drawing/area.h"
#include "drawing/delete.h"
#include "drawing/undo.h"
#include "state/heap.h"
#include "state/store.h"
#include "support/canvas.h"
#include "support/harness.h"

namespace plotix::test {

inline CalcPoint Pt(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

struct EditFixture : ::testing::Test {
  TestProgram tp;
  Program& p = tp.p();
  uint32_t fixedBooking = 0;  // images and graphics buffer: booked bytes minus nodes

  void SetUp() override { fixedBooking = HeapBookedBytes(p.heap) - NodeBytes(); }

  // Append an object the way an add does and draw it; no memory test.
  DotNode* PutDot(int x, int y) { return Put(p.store.DotList, DotData{Pt(x, y)}); }
  LineNode* PutLine(int x1, int y1, int x2, int y2) { return Put(p.store.LineList, LineData{Pt(x1, y1), Pt(x2, y2)}); }
  ArcNode* PutArc(int x, int y, int r, double start, double end) {
    return Put(p.store.ArcList, ArcData{Pt(x, y), static_cast<int16_t>(r), start, end});
  }
  NoteNode* PutNote(int x, int y, const std::string& text, int size = 1) {
    NoteNode* n = Put(p.store.NoteList, NoteData{Pt(x, y), static_cast<int16_t>(size), text});
    RedrawAll(p);
    return n;
  }
  template <typename Node, typename Data>
  Node* Put(Node* first, const Data& data) {
    Node* s = FindSentinel(first);
    s->Data = data;
    EXPECT_TRUE(LinkFreshSentinel(p, s));
    Draw(s->Data);
    return s;
  }
  void Draw(const DotData& d) { SetPixel(p, d.Pos); }
  void Draw(const LineData& l) { DrawLine(p, l, false); }
  void Draw(const ArcData& a) { DrawArc(p, a, false); }
  void Draw(const NoteData&) {}

  // The objects of each list in list order, e.g. "10,10 20,5".
  std::string Dots() const {
    std::ostringstream o;
    for (DotNode* n = p.store.DotList; n->Next; n = n->Next)
      o << Sep(n != p.store.DotList) << n->Data.Pos.x << ',' << n->Data.Pos.y;
    return o.str();
  }
  std::string Lines() const {
    std::ostringstream o;
    for (LineNode* n = p.store.LineList; n->Next; n = n->Next)
      o << Sep(n != p.store.LineList) << n->Data.P1.x << ',' << n->Data.P1.y << '-' << n->Data.P2.x << ','
        << n->Data.P2.y;
    return o.str();
  }
  std::string Arcs() const {
    std::ostringstream o;
    for (ArcNode* n = p.store.ArcList; n->Next; n = n->Next)
      o << Sep(n != p.store.ArcList) << n->Data.Centre.x << ',' << n->Data.Centre.y << 'r' << n->Data.Radius;
    return o.str();
  }
  std::string Notes() const {
    std::ostringstream o;
    for (NoteNode* n = p.store.NoteList; n->Next; n = n->Next)
      o << Sep(n != p.store.NoteList) << n->Data.Pos.x << ',' << n->Data.Pos.y << '\'' << n->Data.Text << '\'';
    return o.str();
  }
  static const char* Sep(bool notFirst) { return notFirst ? " " : ""; }

  // Whether the block of calculator pixel c is lit; the Canvas's pixels.
  bool Lit(int x, int y) const { return test::Lit(p, Pt(x, y)); }
  std::vector<uint8_t> Canvas() const { return CanvasPixels(p); }

  // Every list and parked chain is consistently doubly linked.
  template <typename Node>
  static void ExpectLinked(Node* first, const char* what) {
    ASSERT_NE(first, nullptr) << what;
    EXPECT_EQ(first->Prev, nullptr) << what;
    for (Node* n = first; n->Next; n = n->Next) EXPECT_EQ(n->Next->Prev, n) << what;
  }
  void ExpectAllLinked() const {
    ExpectLinked(p.store.DotList, "dots");
    ExpectLinked(p.store.LineList, "lines");
    ExpectLinked(p.store.ArcList, "arcs");
    ExpectLinked(p.store.NoteList, "notes");
    ExpectLinked(p.store.UncopiedDots, "parked dots");
    ExpectLinked(p.store.UncopiedLines, "parked lines");
    ExpectLinked(p.store.UncopiedArcs, "parked arcs");
    ExpectLinked(p.store.UncopiedNotes, "parked notes");
  }

  template <typename Node>
  static uint32_t ChainBytes(Node* first, uint32_t size) {
    uint32_t total = 0;
    for (Node* n = first; n; n = n->Next) total += size;
    return total;
  }
  // Bytes of every node the program holds: lists with their sentinels, the
  // anchors and the chains parked behind them.
  uint32_t NodeBytes() const {
    const Store& s = p.store;
    return ChainBytes(s.DotList, DotNodeBytes) + ChainBytes(s.UncopiedDots, DotNodeBytes) +
           ChainBytes(s.LineList, LineNodeBytes) + ChainBytes(s.UncopiedLines, LineNodeBytes) +
           ChainBytes(s.ArcList, ArcNodeBytes) + ChainBytes(s.UncopiedArcs, ArcNodeBytes) +
           ChainBytes(s.NoteList, NoteNodeBytes) + ChainBytes(s.UncopiedNotes, NoteNodeBytes);
  }
  // The heap holds exactly the reachable nodes besides what it held at start.
  void ExpectHeapMatchesNodes() const { EXPECT_EQ(HeapBookedBytes(p.heap), fixedBooking + NodeBytes()); }

  // Start at `from`, span the rectangle by (dx, dy) with the arrow keys and
  // confirm, then drag it by (mx, my) and confirm.
  void Select(CalcPoint from, int dx, int dy, int mx, int my) {
    p.cursor.CursorPos = from;
    tp.Script(Arrows(dx, dy) + "key Enter\n" + Arrows(mx, my) + "key Enter\n");
  }
  static std::string Arrows(int dx, int dy) {
    return Keys(dx < 0 ? "Left" : "Right", std::abs(dx)) + Keys(dy < 0 ? "Up" : "Down", std::abs(dy));
  }

  // Key events for a replay: n presses of an arrow key.
  static std::string Keys(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "key " + key + "\n";
    return s;
  }
};

// A heap filled up to a chosen amount of free space, in one block.
struct FullHeap : EditFixture {
  std::vector<std::unique_ptr<char>> fillers;
  bool Book(uint32_t bytes) {
    fillers.push_back(std::make_unique<char>());
    return HeapBook(p.heap, fillers.back().get(), bytes);
  }
  void Fill() {
    while (uint32_t largest = HeapLargestFree(p.heap)) ASSERT_TRUE(Book(largest));
  }
  void LeaveFree(uint32_t free) {
    ASSERT_TRUE(Book(free));
    const void* gap = fillers.back().get();
    Fill();
    HeapRelease(p.heap, gap);
    ASSERT_EQ(HeapLargestFree(p.heap), free);
  }
  void Empty() {
    for (auto& f : fillers) HeapRelease(p.heap, f.get());
    fillers.clear();
  }
  void TearDown() override { Empty(); }
};

}  // namespace plotix::test
