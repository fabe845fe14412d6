#pragma once
// Small checks shared by the panels.

#include <iterator>
#include <memory>

namespace lumivale {

class Utils {
 public:
  // A sequence that is missing or has no element.
  template <class Sequence>
  static bool IsNullOrEmpty(const Sequence* sequence) {
    return !sequence || std::empty(*sequence);
  }
  template <class Sequence>
  static bool IsNullOrEmpty(const std::shared_ptr<Sequence>& sequence) {
    return IsNullOrEmpty(sequence.get());
  }
};

}  // namespace lumivale
