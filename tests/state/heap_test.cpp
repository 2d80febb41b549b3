/*
 * Books and releases blocks on a fresh Heap and checks offsets, booked bytes and the largest free
 * block. An owner is only an address, the key of the heap's table of bookings, so the tests pass
 * pointers into one shared array and never read its chars. Offsets follow from first fit, so the
 * order of bookings and releases decides what is expected.
 */
#include "state/heap.h"

#include <gtest/gtest.h>

namespace plotix {
namespace {

// Distinct owner addresses for bookings.
char owners[16];

uint32_t OffsetOf(const Heap& h, const void* owner) { return h.booked.at(owner).first; }

TEST(Heap, RoundsRequestsUpToEightBytes) {
  struct Case {
    uint32_t asked, booked;
  };
  // Even a request of 0 takes a whole 8-byte block.
  for (Case c : {Case{0, 8}, Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{17, 24}, Case{200, 200}}) {
    Heap h;
    ASSERT_TRUE(HeapBook(h, &owners[0], c.asked));
    EXPECT_EQ(HeapBookedBytes(h), c.booked) << c.asked;
  }
}

TEST(Heap, FirstFitReusesTheLowestHoleThatFits) {
  Heap h;
  ASSERT_TRUE(HeapBook(h, &owners[0], 24));
  ASSERT_TRUE(HeapBook(h, &owners[1], 40));
  ASSERT_TRUE(HeapBook(h, &owners[2], 24));
  ASSERT_TRUE(HeapBook(h, &owners[3], 24));
  // 24 + 40 + 24 = 88, right behind the first three blocks.
  EXPECT_EQ(OffsetOf(h, &owners[3]), 88u);
  HeapRelease(h, &owners[0]);                // hole of 24 at 0
  HeapRelease(h, &owners[2]);                // hole of 24 at 64
  ASSERT_TRUE(HeapBook(h, &owners[4], 32));  // fits neither hole
  EXPECT_EQ(OffsetOf(h, &owners[4]), 112u);
  ASSERT_TRUE(HeapBook(h, &owners[5], 16));
  EXPECT_EQ(OffsetOf(h, &owners[5]), 0u);
  // The 16 bytes just booked at 0 leave only 8 of that hole, so 24 bytes go to 64.
  ASSERT_TRUE(HeapBook(h, &owners[6], 24));
  EXPECT_EQ(OffsetOf(h, &owners[6]), 64u);
}

TEST(Heap, ReleasedNeighboursCoalesceIntoOneBlock) {
  Heap h;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(HeapBook(h, &owners[i], HeapSize / 4));
  EXPECT_EQ(HeapLargestFree(h), 0u);
  // Release in an order that exercises merging with the next, the previous and both.
  HeapRelease(h, &owners[2]);
  HeapRelease(h, &owners[0]);
  // Quarter 1 is still booked between the two holes, so they cannot join.
  EXPECT_EQ(HeapLargestFree(h), HeapSize / 4);
  HeapRelease(h, &owners[1]);  // joins both neighbours
  EXPECT_EQ(HeapLargestFree(h), 3 * HeapSize / 4);
  EXPECT_EQ(h.freeBlocks.size(), 1u);
  HeapRelease(h, &owners[3]);
  EXPECT_EQ(HeapLargestFree(h), HeapSize);
  EXPECT_EQ(h.freeBlocks.size(), 1u);
  EXPECT_EQ(HeapBookedBytes(h), 0u);
}

TEST(Heap, ReserveIsNeverBookedNorCountedAsFree) {
  Heap h;
  HeapSetReserve(h, HeapReserveSize);
  EXPECT_EQ(HeapLargestFree(h), HeapSize - HeapReserveSize);
  EXPECT_FALSE(HeapBook(h, &owners[0], HeapSize - HeapReserveSize + 8));
  ASSERT_TRUE(HeapBook(h, &owners[0], HeapSize - HeapReserveSize - 400));
  EXPECT_EQ(HeapLargestFree(h), 400u);
  EXPECT_FALSE(HeapBook(h, &owners[1], 408));
  ASSERT_TRUE(HeapBook(h, &owners[1], 400));
  EXPECT_EQ(HeapLargestFree(h), 0u);
  // Without the reserve the top is free again.
  HeapSetReserve(h, 0);
  // The two bookings still fill everything below the reserve.
  EXPECT_EQ(HeapLargestFree(h), HeapReserveSize);
}

TEST(Heap, RebookingAnOwnerGivesUpItsOldBlockAndReleaseIsIdempotent) {
  Heap h;
  ASSERT_TRUE(HeapBook(h, &owners[0], 4096));
  ASSERT_TRUE(HeapBook(h, &owners[0], 64));
  EXPECT_EQ(HeapBookedBytes(h), 64u);
  HeapRelease(h, &owners[0]);
  HeapRelease(h, &owners[0]);
  HeapRelease(h, &owners[1]);
  EXPECT_EQ(HeapLargestFree(h), HeapSize);
  EXPECT_FALSE(HeapBook(h, &owners[0], HeapSize + 1));
  // Rounded up to a multiple of 8 in 32 bits, this size would wrap to 0; it must be refused, not
  // booked as a tiny block.
  EXPECT_FALSE(HeapBook(h, &owners[0], 0xFFFFFFFFu));
}

}  // namespace
}  // namespace plotix
