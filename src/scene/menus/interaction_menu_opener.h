#pragma once
// The opener of the menu on another player's avatar, and the switch of whether avatar actions are
// allowed now (off while the own avatar rides): the action panels refuse to act while it is off.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class InteractionMenuOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<InteractionMenuOpener> Instance;

  engine::Ref<engine::GameObject> target;
  bool isActionActivity = true;

  // On the scene's opener; with none, actions are allowed and a switch is kept for the next one.
  static void setActionStatus(bool isAc);
  static bool getActionStatus();

  // Opens the menu on `avatar` unless one is open (defined with the menu).
  void OpenMenu(engine::GameObject& avatar);

 protected:
  void Awake() override;

 private:
  static inline bool pendingStatus_ = true;
};

}  // namespace lumivale
