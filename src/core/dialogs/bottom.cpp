#include "core/dialogs/bottom.h"

#include "engine/game_object.h"

namespace lumivale {

void Bottom::Awake() {
  if (Bottom* first = Instance.get(); first && first != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  Instance = this;
}

}  // namespace lumivale
