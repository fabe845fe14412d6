#include "engine/object.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace lumivale::engine {
namespace {
std::atomic<uint64_t> g_nextId{1};

// Objects may be made on more than one thread (each engine keeps to its own): the free list and the
// making of chunks are locked, a handle's look at its own slot is not.
struct SlotStore {
  std::mutex mutex;
  std::vector<uint32_t> free;
  uint32_t used = 0;  // slots handed out at least once
};

SlotStore& store() {
  static SlotStore* s = new SlotStore;  // never deleted: objects outlive every static destructor
  return *s;
}
}  // namespace

namespace detail {
uint32_t acquireSlot() {
  SlotStore& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.free.empty()) {
    const uint32_t index = s.free.back();
    s.free.pop_back();
    return index;
  }
  const uint32_t index = s.used;
  const uint32_t chunk = index >> kSlotChunkBits;
  if (chunk >= kSlotChunks) {
    std::fputs("engine: more live objects than handle slots\n", stderr);
    std::abort();
  }
  if (!g_slotChunks[chunk]) g_slotChunks[chunk] = new Slot[kSlotChunkSize];
  ++s.used;
  return index;
}

void releaseSlot(uint32_t index) {
  Slot& slot = slotAt(index);
  ++slot.generation;
  g_deletions.fetch_add(1, std::memory_order_relaxed);
  SlotStore& s = store();
  std::lock_guard lock(s.mutex);
  s.free.push_back(index);
}
}  // namespace detail

Object::Object() : id_(g_nextId++), slot_(detail::acquireSlot()) {}

Object::~Object() { detail::releaseSlot(slot_); }

}  // namespace lumivale::engine
