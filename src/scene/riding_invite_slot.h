#pragma once
// Where the server's ride invitation ("hi" to the invited player) reaches the invitation dialog:
// the dialog's opener fills the slot when the scene panels register; the "hi" handler calls it
// with the inviter's user id. An empty slot means the dialog is not part of this build.

#include <cstdint>
#include <functional>

namespace lumivale {

struct RidingInviteSlot {
  // Opens the dialog when none is open and sets its text for the inviter (again, when open).
  static std::function<void(int32_t inviterId)>& openInvitation() {
    static std::function<void(int32_t)> slot;
    return slot;
  }
};

}  // namespace lumivale
