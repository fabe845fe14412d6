#pragma once
// The gift effects floating over an avatar: one slot per effect (flower, gem, four further gift
// effects, the random-pick marker and the honour crown). The effects live in the scene root, not
// under the avatar, so they must be destroyed before the avatar goes.

#include "engine/game_object.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class FlowerBar : public AvatarDecoration {
 public:
  engine::Ref<engine::GameObject> flowerGo;
  engine::Ref<engine::GameObject> stoneGo;
  engine::Ref<engine::GameObject> QKLGo;
  engine::Ref<engine::GameObject> CS03Go;
  engine::Ref<engine::GameObject> DiAoGo;
  engine::Ref<engine::GameObject> N5bGo;
  engine::Ref<engine::GameObject> selPersonGo;
  engine::Ref<engine::GameObject> hguan02Go;  // the crown stays as long as the avatar

  // Destroys every effect present except the crown and empties their slots.
  void Destroy();

  Kind decorationKind() const override { return Kind::GiftEffects; }
  void DestroyDecoration() override { Destroy(); }

 protected:
  // The crown and anything left go with the avatar: they would float on in the scene otherwise.
  void OnDestroy() override;
};

}  // namespace lumivale
