/*
 * Keeps the switch for avatar actions on the scene's opener, or in a static value while there is
 * none.
 */
#include "scene/menus/interaction_menu_opener.h"

#include "core/dialogs/single_instance.h"

namespace lumivale {

void InteractionMenuOpener::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  // Takes over a switch made before this opener existed.
  isActionActivity = pendingStatus_;
}

void InteractionMenuOpener::setActionStatus(bool isAc) {
  pendingStatus_ = isAc;
  if (InteractionMenuOpener* o = Instance.get()) o->isActionActivity = isAc;
}

bool InteractionMenuOpener::getActionStatus() {
  if (InteractionMenuOpener* o = Instance.get()) return o->isActionActivity;
  return pendingStatus_;
}

}  // namespace lumivale
