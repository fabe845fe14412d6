#pragma once
// Base of everything that lives in the scene (game objects and components), and the checked weak
// handle that every table keeps instead of a raw pointer.
//
// Liveness: an object is alive from its creation until it is actually deleted. `Destroy` only marks
// it; deletion happens at the end of the frame, so between `Destroy` and the end of the frame a
// handle still answers the object (with `pendingDestroy()` true), as code running later in that same
// frame may still read it. After the end of the frame every handle answers nullptr.

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>

namespace lumivale::engine {

namespace detail {
// Every live object owns one slot of a table that handles check instead of touching the object: a
// crowded room's handles all look into one dense table, not each into its own scattered block. A
// slot's generation moves on when its object is deleted, so older handles to it answer nullptr
// even after the slot serves a newer object. Chunks never move once made.
struct Slot {
  uint32_t generation = 0;
};
inline constexpr uint32_t kSlotChunkBits = 12;
inline constexpr uint32_t kSlotChunkSize = 1u << kSlotChunkBits;
inline constexpr uint32_t kSlotChunks = 1u << 16;
inline Slot* g_slotChunks[kSlotChunks];
inline Slot& slotAt(uint32_t index) { return g_slotChunks[index >> kSlotChunkBits][index & (kSlotChunkSize - 1)]; }
// Objects deleted so far. While it stands, a handle that found its object alive may answer it again
// without looking at the table: a crowded room's frames delete nothing most of the time.
inline std::atomic<uint64_t> g_deletions{0};
uint32_t acquireSlot();
void releaseSlot(uint32_t index);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  // Marked by `Destroy`, deleted at the end of the frame.
  bool pendingDestroy() const { return pendingDestroy_; }

 protected:
  // A copy is a new object: its own id and slot, nothing shared with the original.
  Object(const Object&) : Object() {}
  void setPendingDestroy() { pendingDestroy_ = true; }

  template <class T>
  friend class Ref;
  friend class Engine;

 private:
  uint64_t id_;
  uint32_t slot_;
  bool pendingDestroy_ = false;
};

// Checked weak handle. `if (auto* p = ref.get())` is the way to use it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, handles are made from pointers everywhere
    if (object) {
      ptr_ = object;
      slot_ = static_cast<const Object*>(object)->slot_;
      generation_ = detail::slotAt(slot_).generation;
      checkedAt_.store(detail::g_deletions.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref(const Ref& other)
      : ptr_(other.ptr_), slot_(other.slot_), generation_(other.generation_),
        checkedAt_(other.checkedAt_.load(std::memory_order_relaxed)) {}
  Ref& operator=(const Ref& other) {
    ptr_ = other.ptr_;
    slot_ = other.slot_;
    generation_ = other.generation_;
    checkedAt_.store(other.checkedAt_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }

  T* get() const {
    if (!ptr_) return nullptr;
    const uint64_t deletions = detail::g_deletions.load(std::memory_order_relaxed);
    if (checkedAt_.load(std::memory_order_relaxed) == deletions) return ptr_;
    if (detail::slotAt(slot_).generation != generation_) return nullptr;
    checkedAt_.store(deletions, std::memory_order_relaxed);
    return ptr_;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  // Marked for destruction and not deleted yet; a handle to a deleted object has nothing to tell.
  bool pendingDestroy() const {
    const T* object = get();
    return object && static_cast<const Object*>(object)->pendingDestroy();
  }
  void reset() { *this = Ref(); }
  // Identity, for tables keyed by handle; a dead handle keeps comparing equal to its copies.
  bool operator==(const Ref& other) const {
    return ptr_ == other.ptr_ && slot_ == other.slot_ && generation_ == other.generation_;
  }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  // The deletion count when the object was last found alive.
  mutable std::atomic<uint64_t> checkedAt_{~uint64_t{0}};
};

}  // namespace lumivale::engine
