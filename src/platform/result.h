#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace lumivale::platform {

// The failure side of a Result: a text for the log line of whoever gave up on the input.
struct Failure {
  std::string error;
};

// What every platform call at an edge returns instead of throwing: a value, or a Failure with its
// text. Callers test it (`if (auto r = decode(...))`) and read the value only after that.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}          // NOLINT: implicit on purpose
  Result(Failure failure) : error_(std::move(failure.error)) {}  // NOLINT

  bool ok() const noexcept { return value_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { assert(ok()); return *value_; }
  const T& value() const& { assert(ok()); return *value_; }
  T&& value() && { assert(ok()); return std::move(*value_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // Empty on success.
  const std::string& error() const noexcept { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace lumivale::platform
