#include "scene/decorations/caiquan_bar.h"

namespace lumivale {

void CaiquanBar::Destroy() {
  if (engine::GameObject* hand = pointGo.get()) engine::GameObject::Destroy(hand);
  pointGo.reset();
}

}  // namespace lumivale
