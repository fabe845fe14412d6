#pragma once
// The taps of the signed-in user while riding as the passenger of another player's two-person
// mount: the passenger cannot steer, but a tap on an object that opens a panel (mannequins,
// counters, lockers, game tables, the matchmaker, the money tree) still opens it; any other tap says
// that only the inviter controls the mount.

#include "engine/component.h"

namespace lumivale {

class DoublePlayerControler : public engine::Behaviour {
 public:
  static constexpr const char* kOnlyInviter = "您是被邀请方，只有邀请方才能控制！";
  static constexpr const char* kExpired = "物品已过期！";

  bool IsTouchedUI() const;

 protected:
  void Update() override;
};

}  // namespace lumivale
