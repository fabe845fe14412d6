#include "core/tips_opener.h"

#include "engine/game_object.h"

namespace lumivale {

void TipsOpener::Awake() {
  if (Instance.get() && Instance.get() != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  Instance = this;
}

}  // namespace lumivale
