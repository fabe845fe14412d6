#pragma once
// Base of everything that lives in the scene (game objects and components), and the checked weak
// handle that every table keeps instead of a raw pointer.
//
// Liveness: an object is alive from its creation until it is actually deleted. `Destroy` only marks
// it; deletion happens at the end of the frame, so between `Destroy` and the end of the frame a
// handle still answers the object (with `pendingDestroy()` true), as code running later in that same
// frame may still read it. After the end of the frame every handle answers nullptr.

#include <cstdint>
#include <memory>
#include <string>

namespace lumivale::engine {

namespace detail {
struct Liveness {
  bool alive = true;
  bool pendingDestroy = false;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  // Kept on the object too, so the frame asks it of thousands of behaviours without going to the
  // liveness each handle shares.
  bool pendingDestroy() const { return pendingDestroy_; }

 protected:
  // A copy is a new object: its own id and liveness, nothing shared with the original.
  Object(const Object&) : Object() {}
  void setPendingDestroy() {
    pendingDestroy_ = true;
    liveness_->pendingDestroy = true;
  }

  template <class T>
  friend class Ref;
  friend class Engine;
  std::shared_ptr<detail::Liveness> liveness_;

 private:
  uint64_t id_;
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
      liveness_ = static_cast<const Object*>(object)->liveness_;
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (liveness_ && liveness_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  bool pendingDestroy() const { return liveness_ && liveness_->pendingDestroy; }
  void reset() {
    ptr_ = nullptr;
    liveness_.reset();
  }
  // Identity, for tables keyed by handle; a dead handle keeps comparing equal to its copies.
  bool operator==(const Ref& other) const { return ptr_ == other.ptr_ && liveness_ == other.liveness_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Liveness> liveness_;
};

}  // namespace lumivale::engine
