// The heap model against a plain one that keeps an owner per 8-byte granule:
// random bookings, re-bookings, releases and reserves give the same offsets,
// the same free blocks and the same answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "state/heap.h"

namespace plotix {
namespace {

struct GranuleHeap {
  static constexpr int Free = -1;
  std::vector<int> owner = std::vector<int>(HeapSize / HeapGranule, Free);
  uint32_t reserve = 0;

  // The maximal free runs, as offset -> size in bytes.
  std::map<uint32_t, uint32_t> Runs() const {
    std::map<uint32_t, uint32_t> runs;
    for (std::size_t g = 0; g < owner.size();) {
      if (owner[g] != Free) {
        ++g;
        continue;
      }
      std::size_t end = g;
      while (end < owner.size() && owner[end] == Free) ++end;
      runs[static_cast<uint32_t>(g * HeapGranule)] = static_cast<uint32_t>((end - g) * HeapGranule);
      g = end;
    }
    return runs;
  }
  uint32_t Usable(uint32_t offset, uint32_t size) const {
    const uint32_t limit = HeapSize - reserve;
    return offset >= limit ? 0 : std::min(offset + size, limit) - offset;
  }
  void Release(int who) { std::replace(owner.begin(), owner.end(), who, Free); }
  bool Book(int who, uint32_t bytes) {
    Release(who);
    const uint32_t size = HeapRoundUp(bytes);
    for (auto [offset, runSize] : Runs()) {
      if (Usable(offset, runSize) < size) continue;
      std::fill_n(owner.begin() + offset / HeapGranule, size / HeapGranule, who);
      return true;
    }
    return false;
  }
  uint32_t LargestFree() const {
    uint32_t largest = 0;
    for (auto [offset, size] : Runs()) largest = std::max(largest, Usable(offset, size));
    return largest;
  }
  // Every owner's booking, offset and size, in one pass.
  std::map<int, std::pair<uint32_t, uint32_t>> Bookings() const {
    std::map<int, std::pair<uint32_t, uint32_t>> out;
    for (std::size_t g = 0; g < owner.size(); ++g) {
      if (owner[g] == Free) continue;
      auto [it, fresh] = out.try_emplace(owner[g], static_cast<uint32_t>(g * HeapGranule), 0);
      it->second.second += HeapGranule;
    }
    return out;
  }
};

TEST(HeapModel, RandomBookingsMatchAGranuleMap) {
  std::mt19937 rng(131072);
  constexpr int Owners = 60;
  char owners[Owners];
  Heap h;
  GranuleHeap g;
  for (int step = 0; step < 6000; ++step) {
    const int who = static_cast<int>(rng() % Owners);
    const uint32_t r = static_cast<uint32_t>(rng() % 100);
    if (r < 55) {
      const uint32_t bytes = r < 3    ? HeapSize + 8
                             : r < 20 ? static_cast<uint32_t>(rng() % 9000)
                                      : 1 + static_cast<uint32_t>(rng() % 400);
      ASSERT_EQ(HeapBook(h, &owners[who], bytes), g.Book(who, bytes)) << "step " << step;
    } else if (r < 97) {
      HeapRelease(h, &owners[who]);
      g.Release(who);
    } else {
      const uint32_t reserve = rng() % 2 ? HeapReserveSize : static_cast<uint32_t>(rng() % HeapSize);
      HeapSetReserve(h, reserve);
      g.reserve = reserve;
    }
    ASSERT_EQ(h.freeBlocks, g.Runs()) << "step " << step;
    ASSERT_EQ(HeapLargestFree(h), g.LargestFree()) << "step " << step;
    uint32_t bookedBytes = 0;
    const auto want = g.Bookings();
    for (int k = 0; k < Owners; ++k) {
      auto it = h.booked.find(&owners[k]);
      auto w = want.find(k);
      ASSERT_EQ(it == h.booked.end(), w == want.end()) << "owner " << k << " at step " << step;
      if (w == want.end()) continue;
      ASSERT_EQ(it->second, w->second) << "owner " << k << " at step " << step;
      bookedBytes += w->second.second;
    }
    ASSERT_EQ(HeapBookedBytes(h), bookedBytes);
  }
}

// Thousands of small bookings, as a full drawing makes them, released and
// booked again in random order: the owner table grows and closes its gaps
// without losing an owner, and the blocks stay those of the granule map.
TEST(HeapModel, ManySmallBookingsKeepEveryOwner) {
  std::mt19937 rng(1260);
  constexpr int Owners = 5000;
  static char owners[Owners];
  Heap h;
  GranuleHeap g;
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 3000; ++k) {
      const int who = static_cast<int>(rng() % Owners);
      if (rng() % 3 == 0) {
        HeapRelease(h, &owners[who]);
        g.Release(who);
      } else {
        const auto bytes = static_cast<uint32_t>(8 * (1 + rng() % 5));
        ASSERT_EQ(HeapBook(h, &owners[who], bytes), g.Book(who, bytes)) << "round " << round;
      }
    }
    ASSERT_EQ(h.freeBlocks, g.Runs()) << "round " << round;
    const auto want = g.Bookings();
    ASSERT_EQ(h.booked.size(), want.size());
    for (int k = 0; k < Owners; ++k) {
      auto it = h.booked.find(&owners[k]);
      auto w = want.find(k);
      ASSERT_EQ(it == h.booked.end(), w == want.end()) << "owner " << k << " in round " << round;
      if (w != want.end()) {
        ASSERT_EQ(it->second, w->second) << "owner " << k;
      }
    }
  }
}

}  // namespace
}  // namespace plotix
