#pragma once
// The children of an object in drawing order: a contiguous array with room kept at both ends, so
// that taking an object from either end or putting one at either end costs the same for 20
// children as for 2,000 (scroll lists move their first row to the end and back all the time), and
// a move between two inner places shifts only the shorter side. Indexing and iteration stay those
// of an array.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace lumivale::engine {

template <class T>
class SiblingList {
 public:
  using value_type = std::unique_ptr<T>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  value_type& operator[](size_t i) { return slots_[head_ + i]; }
  const value_type& operator[](size_t i) const { return slots_[head_ + i]; }
  iterator begin() { return slots_.data() + head_; }
  iterator end() { return begin() + size_; }
  const_iterator begin() const { return slots_.data() + head_; }
  const_iterator end() const { return begin() + size_; }

  void push_back(value_type v) { insert(size_, std::move(v)); }
  void clear() {
    // One by one from the back, so that a child being deleted still finds its earlier siblings.
    while (size_ > 0) take(size_ - 1);
    slots_.clear();
    head_ = 0;
  }

  // The position of `item`, or size() when it is not here. Searched from both ends at once: the
  // objects that move most are at the ends.
  size_t indexOf(const T* item) const {
    for (size_t lo = 0, hi = size_; lo < hi;) {
      if ((*this)[lo].get() == item) return lo;
      if ((*this)[hi - 1].get() == item) return hi - 1;
      ++lo;
      --hi;
    }
    return size_;
  }

  value_type take(size_t i) {
    value_type out = std::move((*this)[i]);
    if (i < size_ / 2) {
      std::move_backward(begin(), begin() + i, begin() + i + 1);
      ++head_;
    } else {
      std::move(begin() + i + 1, end(), begin() + i);
    }
    --size_;
    if (size_ == 0) head_ = slots_.size() / 2;
    return out;
  }

  void insert(size_t i, value_type v) {
    const bool front = i < size_ / 2 || (i == 0 && size_ == 0);
    if (front ? head_ == 0 : head_ + size_ == slots_.size()) recentre();
    if (front && head_ > 0) {
      --head_;
      std::move(begin() + 1, begin() + 1 + i, begin());
    } else {
      std::move_backward(begin() + i, end(), end() + 1);
    }
    ++size_;
    (*this)[i] = std::move(v);
  }

  // Moves the element at `from` to `to` (both below size()).
  void move(size_t from, size_t to) {
    if (from == to) return;
    value_type v = take(from);
    insert(to, std::move(v));
  }

 private:
  // Room at both ends again: the elements go to the middle of a buffer at least twice their count,
  // in place when the buffer is big enough already.
  void recentre() {
    const size_t wanted = std::max<size_t>(8, size_ * 2 + 2);
    if (slots_.size() < wanted) {
      std::vector<value_type> next(wanted);
      const size_t newHead = (wanted - size_) / 2;
      std::move(begin(), end(), next.begin() + std::ptrdiff_t(newHead));
      slots_ = std::move(next);
      head_ = newHead;
      return;
    }
    const size_t newHead = (slots_.size() - size_) / 2;
    value_type* target = slots_.data() + newHead;
    if (newHead < head_)
      std::move(begin(), end(), target);
    else
      std::move_backward(begin(), end(), target + size_);
    head_ = newHead;
  }

  std::vector<value_type> slots_;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace lumivale::engine
