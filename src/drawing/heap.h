// A model of the original's bounded heap: 131,072 bytes with a 32,768-byte
// reserve, managed first-fit with coalescing. It only books blocks; the
// records themselves live in ordinary memory.
#pragma once
#include <cstdint>
#include <map>

namespace plotix {

constexpr uint32_t HeapSize = 131072;
constexpr uint32_t HeapReserveSize = 32768;
constexpr uint32_t HeapGranule = 8;

// Booked sizes of the records, laid out with 4-byte links and 2-byte
// integers and rounded up to 8 bytes.
constexpr uint32_t DotNodeBytes = 24;
constexpr uint32_t LineNodeBytes = 32;
constexpr uint32_t ArcNodeBytes = 40;
constexpr uint32_t NoteNodeBytes = 200;
constexpr uint32_t GraphicsBufferBytes = 4096;

struct Heap {
  std::map<uint32_t, uint32_t> freeBlocks;  // offset -> size, coalesced
  std::map<const void*, std::pair<uint32_t, uint32_t>> booked;  // owner -> offset, size
  uint32_t reserve = 0;                     // bytes at the top held back
  Heap();
};

// Book `bytes` (rounded up to 8) for `owner`; false when no free block
// outside the reserve is large enough.
bool HeapBook(Heap& h, const void* owner, uint32_t bytes);
void HeapRelease(Heap& h, const void* owner);
void HeapSetReserve(Heap& h, uint32_t bytes);
// The largest block that could still be booked, not counting the reserve.
uint32_t HeapLargestFree(const Heap& h);
uint32_t HeapBookedBytes(const Heap& h);

}  // namespace plotix
