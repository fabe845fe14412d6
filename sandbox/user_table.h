#pragma once
// What the sandbox keeps of each user, bounded: every fresh token is a user, so a script could
// otherwise grow it for good. A user without a request for `memory` is forgotten, and past
// `maxUsers` the one unseen longest makes room; a forgotten user's next request starts afresh, as
// a forgotten token's user does. Not locked: the owner holds its own lock, and calls forgetIdle()
// once as a request begins, so that entries it reaches while answering stay put.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace lumivale::sandbox {

struct UserMemory {
  size_t maxUsers = 2000;
  std::chrono::seconds memory{std::chrono::hours(1)};
};

template <class T>
class UserTable {
 public:
  using Clock = std::chrono::steady_clock;

  explicit UserTable(UserMemory settings = {}, std::function<Clock::time_point()> clock = Clock::now)
      : settings_(settings), clock_(std::move(clock)) {}

  // Told of each user forgotten, before the entry goes.
  std::function<void(int32_t userId, T& entry)> onForget;

  // Forgets the users without a request for the memory.
  void forgetIdle() {
    const auto now = clock_();
    while (!order_.empty() && now - users_.at(order_.back()).lastSeen >= settings_.memory) erase(order_.back());
  }

  // The user's entry, made when new (`fresh` says so); the user becomes the one seen last. A new
  // user past the bound makes the one unseen longest forgotten, never itself.
  T& at(int32_t userId, bool* fresh = nullptr) {
    auto [it, made] = users_.try_emplace(userId);
    Entry& e = it->second;
    e.lastSeen = clock_();
    if (fresh) *fresh = made;
    if (!made) {
      order_.splice(order_.begin(), order_, e.inOrder);
      return e.value;
    }
    order_.push_front(userId);
    e.inOrder = order_.begin();
    while (users_.size() > std::max<size_t>(settings_.maxUsers, 1)) erase(order_.back());
    return e.value;
  }

  // The user's entry if kept, counted as a request of the user; nothing is made for one not kept.
  T* touch(int32_t userId) {
    auto it = users_.find(userId);
    if (it == users_.end()) return nullptr;
    it->second.lastSeen = clock_();
    order_.splice(order_.begin(), order_, it->second.inOrder);
    return &it->second.value;
  }

  // The user's entry if kept, without making it or counting a request.
  T* find(int32_t userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second.value;
  }
  const T* find(int32_t userId) const {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second.value;
  }

  void erase(int32_t userId) {
    auto it = users_.find(userId);
    if (it == users_.end()) return;
    if (onForget) onForget(userId, it->second.value);
    order_.erase(it->second.inOrder);
    users_.erase(it);
  }

  // Every user kept, from the one seen last to the one seen longest ago.
  template <class F>
  void forEach(F&& f) {
    for (int32_t userId : order_) f(userId, users_.at(userId).value);
  }
  // The same, the one seen longest ago first; `f` answers false to stop.
  template <class F>
  void forEachOldestFirst(F&& f) {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (!f(*it, users_.at(*it).value)) return;
  }

  size_t size() const { return users_.size(); }

 private:
  struct Entry {
    T value{};
    Clock::time_point lastSeen;
    std::list<int32_t>::iterator inOrder;
  };
  UserMemory settings_;
  std::function<Clock::time_point()> clock_;
  std::unordered_map<int32_t, Entry> users_;
  std::list<int32_t> order_;  // the latest first
};

}  // namespace lumivale::sandbox
