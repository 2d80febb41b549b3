/*
 * Exercises the drawing's doubly linked lists together with the heap bookings that stand for their
 * nodes. A list ends in a sentinel: an append fills it and links a fresh one behind, so the
 * objects are exactly the nodes that have a Next. The fixture sets the reserve and makes the
 * lists; the tests then compare node pointers, links and booked bytes. Shortage of memory is
 * staged by booking a filler block or by overwriting the table of free blocks.
 */
#include "drawing/append.h"
#include "state/store.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/heap.h"
#include "host/host.h"
#include "state/program.h"

namespace plotix {
namespace {

// A program with the heap reserve set and the lists made, as start-up
// leaves them, without a screen.
struct StoreTest : testing::Test {
  Host host;
  // Declared after host, since members are built in that order and p is built from it.
  Program p{host};
  // Only its address matters, as the owner of the booking that uses up memory.
  char filler = 0;
  StoreTest() {
    HeapSetReserve(p.heap, HeapReserveSize);
    InitLists(p);
  }
  // Book everything but `bytes` of the largest free block.
  void LeaveFree(uint32_t bytes) {
    // `bytes` must be a multiple of 8, because bookings are rounded up: asking to leave 401 would
    // leave 400 and fail the next check.
    ASSERT_TRUE(HeapBook(p.heap, &filler, HeapLargestFree(p.heap) - bytes));
    ASSERT_EQ(HeapLargestFree(p.heap), bytes);
  }
};

// The positions of a dot list's objects, checking every link on the way.
template <class Node>
std::vector<const Node*> Objects(const Node* first) {
  std::vector<const Node*> out;
  // EXPECT and not ASSERT, which returns without a value and so cannot stand in a function that
  // returns a vector.
  EXPECT_EQ(first->Prev, nullptr);
  // Stops at the node without a Next, so the sentinel is left out and an empty list gives an empty
  // vector.
  for (const Node* n = first; n->Next; n = n->Next) {
    EXPECT_EQ(n->Next->Prev, n);
    out.push_back(n);
  }
  return out;
}

std::vector<CalcPoint> DotPositions(const Program& p) {
  std::vector<CalcPoint> out;
  for (const DotNode* n : Objects(p.store.DotList)) out.push_back(n->Data.Pos);
  return out;
}

TEST_F(StoreTest, StartsWithEmptyListsAndAnchorsBookedAtRecordSizes) {
  const Store& s = p.store;
  for (const void* n : {static_cast<const void*>(s.DotList), static_cast<const void*>(s.LineList),
                        static_cast<const void*>(s.ArcList), static_cast<const void*>(s.NoteList),
                        static_cast<const void*>(s.UncopiedDots), static_cast<const void*>(s.UncopiedLines),
                        static_cast<const void*>(s.UncopiedArcs), static_cast<const void*>(s.UncopiedNotes)})
    ASSERT_NE(n, nullptr);
  EXPECT_EQ(s.DotList->Next, nullptr);
  EXPECT_EQ(s.NoteList->Prev, nullptr);
  EXPECT_TRUE(DrawingEmpty(p));
  // Two nodes of each kind: the sentinel of the drawing's list and the anchor of the uncopied one.
  EXPECT_EQ(HeapBookedBytes(p.heap), 2 * (DotNodeBytes + LineNodeBytes + ArcNodeBytes + NoteNodeBytes));
  // Made in the order lines, dots, notes, arcs: first fit puts them in that order.
  EXPECT_LT(p.heap.booked.at(s.LineList).first, p.heap.booked.at(s.DotList).first);
  EXPECT_LT(p.heap.booked.at(s.DotList).first, p.heap.booked.at(s.NoteList).first);
  EXPECT_LT(p.heap.booked.at(s.NoteList).first, p.heap.booked.at(s.ArcList).first);
}

TEST_F(StoreTest, AppendWritesIntoTheSentinelAndLinksAFreshOne) {
  DotNode* first = p.store.DotList;
  DotNode* a = AppendDot(p, {1, 2});
  DotNode* b = AppendDot(p, {3, 4});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a, first);  // the old sentinel became the object
  EXPECT_EQ(p.store.DotList, first);
  EXPECT_EQ(DotPositions(p), (std::vector<CalcPoint>{{1, 2}, {3, 4}}));
  DotNode* sentinel = FindSentinel(p.store.DotList);
  EXPECT_EQ(sentinel->Prev, b);
  EXPECT_EQ(sentinel->Next, nullptr);
  EXPECT_FALSE(sentinel->Moved);  // a fresh node is fully initialised
  EXPECT_FALSE(DrawingEmpty(p));

  ArcNode* arc = AppendArc(p, {{65, 31}, 10, 1.5, 3.0});
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->Data.Radius, 10);
  NoteNode* note = AppendNote(p, {{5, 6}, 2, std::string(200, 'x')});
  ASSERT_NE(note, nullptr);
  // A text that is too long does not fail the append; it is cut to MaxText.
  EXPECT_EQ(note->Data.Text.size(), MaxText);
  LineNode* line = AppendLine(p, {{0, 0}, {9, 9}});
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(Objects(p.store.LineList).size(), 1u);
}

TEST_F(StoreTest, MemoryOkNeedsMoreThan400BytesInTheLargestBlock) {
  // The table no longer agrees with the bookings made by the fixture, so this test only asks
  // MemoryOk and books nothing more.
  p.heap.freeBlocks = {{0, 401}};
  EXPECT_TRUE(MemoryOk(p));
  // 800 bytes are free in all, but no single block has more than 400.
  p.heap.freeBlocks = {{0, 400}, {1000, 400}};
  EXPECT_FALSE(MemoryOk(p));
  // A large block inside the reserve does not count.
  p.heap.freeBlocks = {{0, 400}, {HeapSize - HeapReserveSize, HeapReserveSize}};
  EXPECT_FALSE(MemoryOk(p));
  // The second block starts 401 bytes below the reserve, so 401 of its bytes count.
  p.heap.freeBlocks = {{0, 400}, {HeapSize - HeapReserveSize - 401, HeapReserveSize + 401}};
  EXPECT_TRUE(MemoryOk(p));
}

TEST_F(StoreTest, FailedAppendLeavesTheListAndTheNextAppendOverwritesTheSentinel) {
  AppendDot(p, {1, 1});
  // 400 is the largest size that MemoryOk still refuses.
  LeaveFree(400);
  // The position is written into the sentinel before the fresh node is refused. With no Next, that
  // node stays the sentinel and the drawing does not grow.
  EXPECT_EQ(AppendDot(p, {7, 7}), nullptr);
  EXPECT_EQ(DotPositions(p), (std::vector<CalcPoint>{{1, 1}}));
  EXPECT_EQ(FindSentinel(p.store.DotList)->Data.Pos, (CalcPoint{7, 7}));  // parked, outside the drawing
  EXPECT_EQ(AppendNote(p, {{2, 2}, 1, "abc"}), nullptr);
  // The head of an empty list is its sentinel, so a null Next shows that no note was added.
  EXPECT_EQ(p.store.NoteList->Next, nullptr);
  HeapRelease(p.heap, &filler);
  ASSERT_NE(AppendDot(p, {8, 8}), nullptr);
  EXPECT_EQ(DotPositions(p), (std::vector<CalcPoint>{{1, 1}, {8, 8}}));
}

TEST_F(StoreTest, ClearDrawingFreesBackwardsAndKeepsTheFirstNodes) {
  const uint32_t empty = HeapBookedBytes(p.heap);
  for (int16_t i = 0; i < 5; ++i) {
    AppendDot(p, {i, i});
    AppendLine(p, {{i, 0}, {0, i}});
    AppendArc(p, {{i, i}, 5, 0, 1});
    AppendNote(p, {{i, i}, 1, "n"});
  }
  // Copies the list pointers, not the nodes, to compare the heads after clearing.
  Store before = p.store;
  ClearDrawing(p);
  EXPECT_EQ(p.store.DotList, before.DotList);
  EXPECT_EQ(p.store.LineList, before.LineList);
  EXPECT_EQ(p.store.ArcList, before.ArcList);
  EXPECT_EQ(p.store.NoteList, before.NoteList);
  for (const void* next :
       {static_cast<const void*>(p.store.DotList->Next), static_cast<const void*>(p.store.LineList->Next),
        static_cast<const void*>(p.store.ArcList->Next), static_cast<const void*>(p.store.NoteList->Next)})
    EXPECT_EQ(next, nullptr);
  EXPECT_EQ(p.store.DotList->Prev, nullptr);
  EXPECT_TRUE(DrawingEmpty(p));
  // Each list is down to one booked node again, its first, which now serves as the sentinel.
  EXPECT_EQ(HeapBookedBytes(p.heap), empty);
}

TEST_F(StoreTest, ClearDrawingAfterTheFirstDotWasUnlinkedKeepsTheNewFirstNode) {
  DotNode* first = AppendDot(p, {1, 1});
  DotNode* second = AppendDot(p, {2, 2});
  AppendDot(p, {3, 3});
  // The head moves on and the new first node drops its Prev before the old one is freed; otherwise
  // the list would still lead to freed memory.
  p.store.DotList = second;  // the first dot deleted, as the delete command unlinks it
  second->Prev = nullptr;
  FreeNode(p, first);
  ClearDrawing(p);
  EXPECT_EQ(p.store.DotList, second);
  EXPECT_EQ(second->Next, nullptr);
  EXPECT_EQ(second->Prev, nullptr);
}

TEST_F(StoreTest, ClearChainOnAnAnchorFreesTheParkedChainAndKeepsTheAnchor) {
  const uint32_t empty = HeapBookedBytes(p.heap);
  LineNode* anchor = p.store.UncopiedLines;
  LineNode* prev = anchor;
  for (int i = 0; i < 3; ++i) {
    // Each call hangs one more node behind prev, so the anchor ends up with three nodes after it.
    ASSERT_TRUE(LinkFreshSentinel(p, prev));
    prev = prev->Next;
  }
  EXPECT_EQ(HeapBookedBytes(p.heap), empty + 3 * LineNodeBytes);
  ClearChain(p, anchor);
  EXPECT_EQ(anchor->Next, nullptr);
  EXPECT_EQ(p.store.UncopiedLines, anchor);
  EXPECT_EQ(HeapBookedBytes(p.heap), empty);
}

TEST_F(StoreTest, DestroyListsGivesBackEveryBookingIncludingParkedChains) {
  AppendDot(p, {1, 1});
  AppendNote(p, {{1, 1}, 3, "x"});
  // A node behind an anchor belongs to no drawing list, so freeing the four drawing lists alone
  // would leave it booked.
  ASSERT_TRUE(LinkFreshSentinel(p, p.store.UncopiedArcs));
  DestroyLists(p);
  EXPECT_EQ(HeapBookedBytes(p.heap), 0u);
  EXPECT_EQ(p.store.DotList, nullptr);
  EXPECT_EQ(p.store.UncopiedArcs, nullptr);
  DestroyLists(p);  // and again at program end: nothing left to free
}

TEST(CutText, CutsToTheLimitOnly) {
  // One character over the default limit of 180; the last case passes a limit of its own.
  EXPECT_EQ(CutText(std::string(181, 'a')).size(), 180u);
  EXPECT_EQ(CutText("abc"), "abc");
  EXPECT_EQ(CutText("abcdef", 4), "abcd");
}

}  // namespace
}  // namespace plotix
