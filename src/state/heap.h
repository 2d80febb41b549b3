// A model of the original's bounded heap: 131,072 bytes with a 32,768-byte
// reserve, managed first-fit with coalescing. It only books blocks; the
// records themselves live in ordinary memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace plotix {

constexpr uint32_t HeapSize = 131072;
constexpr uint32_t HeapReserveSize = 32768;
constexpr uint32_t HeapGranule = 8;

// Booked sizes of the records, laid out as the original's 16-bit program
// lays them out (4-byte links, 2-byte integers, 1-byte Booleans, 8-byte
// doubles, a 181-byte length-counted text) and rounded up to 8 bytes, so
// that the capacity does not depend on the host's pointer size:
//   DotNode   Next 4, Prev 4, Pos 4, Moved 1, OldPos 4                  =  17 ->  24
//   LineNode  Next 4, Prev 4, P1 4, P2 4, Moved 1, OldP1 4, OldP2 4     =  25 ->  32
//   ArcNode   Next 4, Prev 4, Centre 4, Radius 2, StartAngle 8,
//             EndAngle 8, Moved 1, OldCentre 4                          =  35 ->  40
//   NoteNode  Next 4, Prev 4, Pos 4, Size 2, Text 181, Moved 1, OldPos 4 = 200 -> 200
constexpr uint32_t DotNodeBytes = 24;
constexpr uint32_t LineNodeBytes = 32;
constexpr uint32_t ArcNodeBytes = 40;
constexpr uint32_t NoteNodeBytes = 200;
constexpr uint32_t GraphicsBufferBytes = 4096;

// A block of the heap: offset and size in bytes.
using HeapBlock = std::pair<uint32_t, uint32_t>;

// The free blocks, coalesced, as (offset, size) in address order in one
// vector: the first-fit walk is a scan, and a booking that takes the front
// of a block changes it in place.
struct HeapFreeBlocks {
  std::vector<HeapBlock> runs;
  HeapFreeBlocks() = default;
  HeapFreeBlocks(std::initializer_list<HeapBlock> blocks) : runs(blocks) {}
  std::vector<HeapBlock>::const_iterator begin() const { return runs.begin(); }
  std::vector<HeapBlock>::const_iterator end() const { return runs.end(); }
  std::size_t size() const { return runs.size(); }
  std::size_t count(uint32_t offset) const;
  // The size of the free block at `offset`; throws std::out_of_range if none.
  uint32_t at(uint32_t offset) const;
};
bool operator==(const HeapFreeBlocks& a, const std::map<uint32_t, uint32_t>& b);

// The bookings by owner: an open-addressed table (linear probing, no
// allocation per booking), each slot an owner and its block.
struct HeapBookings {
  using Entry = std::pair<const void*, HeapBlock>;
  std::vector<Entry> slots;  // a null owner marks a free slot
  std::size_t used = 0;
  struct Iterator {
    const Entry* at = nullptr;
    const Entry* last = nullptr;
    const Entry& operator*() const { return *at; }
    const Entry* operator->() const { return at; }
    Iterator& operator++();
    bool operator==(const Iterator& o) const { return at == o.at; }
  };
  Iterator begin() const;
  Iterator end() const;
  Iterator find(const void* owner) const;
  // The owner's block; throws std::out_of_range if it holds none.
  const HeapBlock& at(const void* owner) const;
  std::size_t size() const { return used; }
};

struct Heap {
  HeapFreeBlocks freeBlocks;  // offset -> size, coalesced
  HeapBookings booked;        // owner -> offset, size
  uint32_t reserve = 0;       // bytes at the top held back
  Heap();
};

// Round a request up to the heap's granule (at least one granule).
uint32_t HeapRoundUp(uint32_t bytes);
// Book `bytes` (rounded up to 8) for `owner` at the lowest free address that
// fits below the reserve; false when no such block is large enough. An owner
// that already holds a booking gives it up first.
bool HeapBook(Heap& h, const void* owner, uint32_t bytes);
// Give back the owner's booking (nothing when it holds none).
void HeapRelease(Heap& h, const void* owner);
void HeapSetReserve(Heap& h, uint32_t bytes);
// The largest block that could still be booked, not counting the reserve.
uint32_t HeapLargestFree(const Heap& h);
uint32_t HeapBookedBytes(const Heap& h);

}  // namespace plotix
