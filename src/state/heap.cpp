// The heap model: first-fit booking with coalescing over the original's 128 KB.
#include "state/heap.h"

#include <algorithm>
#include <stdexcept>

namespace plotix {

Heap::Heap() { freeBlocks.runs.push_back({0, HeapSize}); }

uint32_t HeapRoundUp(uint32_t bytes) {
  if (bytes == 0) return HeapGranule;
  if (bytes > HeapSize) return HeapSize + HeapGranule;  // can never fit
  return (bytes + HeapGranule - 1) / HeapGranule * HeapGranule;
}

namespace {

// The first free block at or after `offset`.
std::vector<HeapBlock>::const_iterator RunFrom(const std::vector<HeapBlock>& runs, uint32_t offset) {
  return std::lower_bound(runs.begin(), runs.end(), offset,
                          [](const HeapBlock& run, uint32_t at) { return run.first < at; });
}

// The bytes of a free block that lie below the reserve.
uint32_t UsablePart(const Heap& h, uint32_t offset, uint32_t size) {
  const uint32_t limit = HeapSize - h.reserve;
  if (offset >= limit) return 0;
  return std::min(offset + size, limit) - offset;
}

// Give back a block: joined with the free blocks on either side.
void FreeBlock(Heap& h, uint32_t offset, uint32_t size) {
  std::vector<HeapBlock>& runs = h.freeBlocks.runs;
  const auto next = runs.begin() + (RunFrom(runs, offset) - runs.cbegin());
  const bool joinsNext = next != runs.end() && offset + size == next->first;
  if (next != runs.begin()) {
    auto prev = next - 1;
    if (prev->first + prev->second == offset) {
      prev->second += size;
      if (joinsNext) {
        prev->second += next->second;
        runs.erase(next);
      }
      return;
    }
  }
  if (joinsNext) {
    next->first = offset;
    next->second += size;
    return;
  }
  runs.insert(next, {offset, size});
}

// The table's home slot for an owner.
std::size_t Home(const void* owner, std::size_t mask) {
  uint64_t v = reinterpret_cast<uintptr_t>(owner) >> 3;
  v *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(v ^ (v >> 29)) & mask;
}

// The owner's slot, or the free slot where it would go.
std::size_t SlotOf(const HeapBookings& b, const void* owner) {
  const std::size_t mask = b.slots.size() - 1;
  std::size_t i = Home(owner, mask);
  while (b.slots[i].first != nullptr && b.slots[i].first != owner) i = (i + 1) & mask;
  return i;
}

// Room for one more owner with at most half the slots full.
void MakeRoom(HeapBookings& b) {
  if ((b.used + 1) * 2 <= b.slots.size()) return;
  std::vector<HeapBookings::Entry> old(std::max<std::size_t>(64, b.slots.size() * 2));
  old.swap(b.slots);
  for (const auto& e : old)
    if (e.first != nullptr) b.slots[SlotOf(b, e.first)] = e;
}

// Empty slot `i`, moving later owners of the same run back so that every
// owner stays reachable from its home slot.
void EraseSlot(HeapBookings& b, std::size_t i) {
  const std::size_t mask = b.slots.size() - 1;
  for (std::size_t j = (i + 1) & mask; b.slots[j].first != nullptr; j = (j + 1) & mask) {
    const std::size_t home = Home(b.slots[j].first, mask);
    // Slot j's owner may move to i when i lies on its way from home to j.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      b.slots[i] = b.slots[j];
      i = j;
    }
  }
  b.slots[i] = {};
  --b.used;
}

}  // namespace

std::size_t HeapFreeBlocks::count(uint32_t offset) const {
  auto it = RunFrom(runs, offset);
  return it != runs.end() && it->first == offset ? 1 : 0;
}

uint32_t HeapFreeBlocks::at(uint32_t offset) const {
  auto it = RunFrom(runs, offset);
  if (it == runs.end() || it->first != offset) throw std::out_of_range("no free block at that offset");
  return it->second;
}

bool operator==(const HeapFreeBlocks& a, const std::map<uint32_t, uint32_t>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const HeapBlock& x, const auto& y) {
           return x.first == y.first && x.second == y.second;
         });
}

HeapBookings::Iterator& HeapBookings::Iterator::operator++() {
  do ++at;
  while (at != last && at->first == nullptr);
  return *this;
}

HeapBookings::Iterator HeapBookings::begin() const {
  const Entry* first = slots.data();
  const Entry* last = first + slots.size();
  while (first != last && first->first == nullptr) ++first;
  return {first, last};
}

HeapBookings::Iterator HeapBookings::end() const {
  const Entry* last = slots.data() + slots.size();
  return {last, last};
}

HeapBookings::Iterator HeapBookings::find(const void* owner) const {
  if (used == 0 || owner == nullptr) return end();
  const Entry& e = slots[SlotOf(*this, owner)];
  return e.first == owner ? Iterator{&e, slots.data() + slots.size()} : end();
}

const HeapBlock& HeapBookings::at(const void* owner) const {
  auto it = find(owner);
  if (it == end()) throw std::out_of_range("no booking for that owner");
  return it->second;
}

bool HeapBook(Heap& h, const void* owner, uint32_t bytes) {
  // One lookup for the owner: a booking it already holds is given up first.
  HeapBookings& b = h.booked;
  MakeRoom(b);
  const std::size_t slot = SlotOf(b, owner);
  const bool fresh = b.slots[slot].first == nullptr;
  if (!fresh) FreeBlock(h, b.slots[slot].second.first, b.slots[slot].second.second);
  const uint32_t size = HeapRoundUp(bytes);
  std::vector<HeapBlock>& runs = h.freeBlocks.runs;
  for (auto it = runs.begin(); it != runs.end(); ++it) {
    const auto [offset, blockSize] = *it;
    if (UsablePart(h, offset, blockSize) < size) continue;
    if (blockSize > size) {
      // The rest of the block stays free in the same place.
      it->first = offset + size;
      it->second = blockSize - size;
    } else {
      runs.erase(it);
    }
    b.slots[slot] = {owner, {offset, size}};
    if (fresh) ++b.used;
    return true;
  }
  if (!fresh) EraseSlot(b, slot);
  return false;
}

void HeapRelease(Heap& h, const void* owner) {
  HeapBookings& b = h.booked;
  if (b.used == 0 || owner == nullptr) return;
  const std::size_t slot = SlotOf(b, owner);
  if (b.slots[slot].first != owner) return;
  const auto [offset, size] = b.slots[slot].second;
  EraseSlot(b, slot);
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
