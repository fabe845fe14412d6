#pragma once
// The finger-guessing hand shown above an avatar. The hand lives in the scene, not under the
// avatar, so it must be destroyed before the avatar goes.

#include "engine/game_object.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class CaiquanBar : public AvatarDecoration {
 public:
  engine::Ref<engine::GameObject> pointGo;  // the hand shown now, or none

  // Destroys the hand when there is one and forgets it.
  void Destroy();

  Kind decorationKind() const override { return Kind::FingerHand; }
  void DestroyDecoration() override { Destroy(); }

 protected:
  void OnDestroy() override { Destroy(); }
};

}  // namespace lumivale
