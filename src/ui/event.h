#pragma once
// A widget event (a button's click, a field's end of editing): listeners added in code, called in
// the order they were added. A listener may add or remove listeners while the event runs; those
// changes take effect from the next call, as panels rebind their buttons from inside handlers.
// A copy of the widget starts with no listeners.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumivale::ui {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = size_t;

  Event() = default;
  // Listeners added in code stay with the widget they were added to: a copied widget's event is
  // empty.
  Event(const Event&) {}
  Event& operator=(const Event&) = delete;

  Id AddListener(Listener listener) {
    const Id id = nextId_++;
    entries_.push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(Id id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn = nullptr;
    compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.fn = nullptr;
    compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    // Only the listeners present when the call began; a removed one is skipped.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].fn) continue;
      // Held while it runs: the listener may remove itself, emptying its slot.
      const std::shared_ptr<const Listener> fn = entries_[i].fn;
      (*fn)(args...);
    }
    --depth_;
    compact();
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<const Listener> fn;
  };
  void compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int depth_ = 0;
};

}  // namespace lumivale::ui
