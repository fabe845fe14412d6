#include "scene/decorations/flower_bar.h"

namespace lumivale {

void FlowerBar::Destroy() {
  for (engine::Ref<engine::GameObject>* slot : {&flowerGo, &stoneGo, &QKLGo, &CS03Go, &DiAoGo, &N5bGo, &selPersonGo}) {
    if (engine::GameObject* effect = slot->get()) engine::GameObject::Destroy(effect);
    slot->reset();
  }
}

void FlowerBar::OnDestroy() {
  Destroy();
  if (engine::GameObject* crown = hguan02Go.get()) engine::GameObject::Destroy(crown);
  hguan02Go.reset();
}

}  // namespace lumivale
