// The heap model: first-fit booking with coalescing over the original's 128 KB.
#include "state/heap.h"

#include <algorithm>
#include <iterator>

namespace plotix {

Heap::Heap() { freeBlocks[0] = HeapSize; }

uint32_t HeapRoundUp(uint32_t bytes) {
  if (bytes == 0) return HeapGranule;
  if (bytes > HeapSize) return HeapSize + HeapGranule;  // can never fit
  return (bytes + HeapGranule - 1) / HeapGranule * HeapGranule;
}

// The bytes of a free block that lie below the reserve.
static uint32_t UsablePart(const Heap& h, uint32_t offset, uint32_t size) {
  uint32_t limit = HeapSize - h.reserve;
  if (offset >= limit) return 0;
  return std::min(offset + size, limit) - offset;
}

bool HeapBook(Heap& h, const void* owner, uint32_t bytes) {
  HeapRelease(h, owner);
  uint32_t size = HeapRoundUp(bytes);
  for (auto it = h.freeBlocks.begin(); it != h.freeBlocks.end(); ++it) {
    auto [offset, blockSize] = *it;
    if (UsablePart(h, offset, blockSize) < size) continue;
    h.freeBlocks.erase(it);
    if (blockSize > size) h.freeBlocks[offset + size] = blockSize - size;
    h.booked[owner] = {offset, size};
    return true;
  }
  return false;
}

void HeapRelease(Heap& h, const void* owner) {
  auto found = h.booked.find(owner);
  if (found == h.booked.end()) return;
  auto [offset, size] = found->second;
  h.booked.erase(found);
  auto next = h.freeBlocks.lower_bound(offset);
  if (next != h.freeBlocks.end() && offset + size == next->first) {
    size += next->second;
    next = h.freeBlocks.erase(next);
  }
  if (next != h.freeBlocks.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == offset) {
      prev->second += size;
      return;
    }
  }
  h.freeBlocks[offset] = size;
}

void HeapSetReserve(Heap& h, uint32_t bytes) { h.reserve = std::min(bytes, HeapSize); }

uint32_t HeapLargestFree(const Heap& h) {
  uint32_t largest = 0;
  for (auto [offset, size] : h.freeBlocks) largest = std::max(largest, UsablePart(h, offset, size));
  return largest;
}

uint32_t HeapBookedBytes(const Heap& h) {
  uint32_t total = 0;
  for (const auto& [owner, block] : h.booked) total += block.second;
  return total;
}

}  // namespace plotix
