#pragma once
// What the avatar menu opens that other subsystems build: the finger-guessing panel. The feature
// fills its slot when it registers; an empty slot makes the button only close the menu.

#include <cstdint>
#include <functional>

namespace lumivale {

struct InteractionMenuSlots {
  // FingerOpener::OpenFinger with the opponent's user id.
  static std::function<void(int32_t userId)>& openFinger() {
    static std::function<void(int32_t)> slot;
    return slot;
  }
};

}  // namespace lumivale
