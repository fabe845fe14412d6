#pragma once
// Change-detecting setters for the properties of graphics: each stores the new value only when it
// differs and answers whether it did, so a caller marks the graphic dirty only on a real change.

#include <concepts>
#include <memory>
#include <utility>

#include "ui/color.h"

namespace lumivale {

class SetPropertyUtilityExt {
 public:
  // A reference held by pointer: no change when both are null or the current one equals the new
  // one (by value where the type compares values, else by identity).
  template <class T>
  static bool SetClass(std::shared_ptr<T>& currentValue, std::shared_ptr<T> newValue) {
    if (!currentValue && !newValue) return false;
    if (currentValue && same(currentValue, newValue)) return false;
    currentValue = std::move(newValue);
    return true;
  }

  // No change when all four channels are equal.
  static bool SetColor(ui::Color& currentValue, ui::Color newValue) {
    if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
        currentValue.a == newValue.a)
      return false;
    currentValue = newValue;
    return true;
  }

 private:
  template <class T>
  static bool same(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (a == b) return true;
    if constexpr (std::equality_comparable<T>) return b && *a == *b;
    return false;
  }
};

}  // namespace lumivale
