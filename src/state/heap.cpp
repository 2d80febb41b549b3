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

// Give back a block: joined with the free blocks on either side. A free
// block's map node is reused where the block only grows or moves its start.
static void FreeBlock(Heap& h, uint32_t offset, uint32_t size) {
  auto next = h.freeBlocks.lower_bound(offset);
  const bool joinsNext = next != h.freeBlocks.end() && offset + size == next->first;
  if (next != h.freeBlocks.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == offset) {
      prev->second += size;
      if (joinsNext) {
        prev->second += next->second;
        h.freeBlocks.erase(next);
      }
      return;
    }
  }
  if (joinsNext) {
    auto node = h.freeBlocks.extract(next++);
    node.key() = offset;
    node.mapped() += size;
    h.freeBlocks.insert(next, std::move(node));
    return;
  }
  h.freeBlocks.emplace_hint(next, offset, size);
}

bool HeapBook(Heap& h, const void* owner, uint32_t bytes) {
  // One lookup for the owner: a booking it already holds is given up first.
  auto [slot, fresh] = h.booked.try_emplace(owner);
  if (!fresh) FreeBlock(h, slot->second.first, slot->second.second);
  const uint32_t size = HeapRoundUp(bytes);
  for (auto it = h.freeBlocks.begin(); it != h.freeBlocks.end(); ++it) {
    const auto [offset, blockSize] = *it;
    if (UsablePart(h, offset, blockSize) < size) continue;
    if (blockSize > size) {
      // The rest of the block stays free under the same map node.
      auto node = h.freeBlocks.extract(it++);
      node.key() = offset + size;
      node.mapped() = blockSize - size;
      h.freeBlocks.insert(it, std::move(node));
    } else {
      h.freeBlocks.erase(it);
    }
    slot->second = {offset, size};
    return true;
  }
  h.booked.erase(slot);
  return false;
}

void HeapRelease(Heap& h, const void* owner) {
  auto found = h.booked.find(owner);
  if (found == h.booked.end()) return;
  const auto [offset, size] = found->second;
  h.booked.erase(found);
  FreeBlock(h, offset, size);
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
