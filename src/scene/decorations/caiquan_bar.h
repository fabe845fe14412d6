#pragma once
// The finger-guessing hand shown above an avatar. The hand lives in the scene, not under the
// avatar, so it must be destroyed before the avatar goes; the bar carries it along each frame
// without turning it with the avatar.

#include <memory>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/prefab.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class CaiquanBar : public AvatarDecoration {
 public:
  // The packaged hand models.
  static constexpr const char* kRock = "Prefabs/fingers/shi";
  static constexpr const char* kScissors = "Prefabs/fingers/jian";
  static constexpr const char* kPaper = "Prefabs/fingers/bu";

  std::shared_ptr<const engine::Prefab> shitou, jiandao, bu;
  // Where the hand floats, from the avatar's position (from the avatar template).
  glm::vec3 offset{0, 3.3f, 0};
  engine::Ref<engine::GameObject> pointGo;  // the hand shown now, or none

  // Shows the hand of a code (3 rock, 2 scissors, 1 paper, any other rock) in place of one shown.
  void initPointGo(int point);
  void Show();
  void Hide();
  // Destroys the hand when there is one and forgets it.
  void Destroy();

  Kind decorationKind() const override { return Kind::FingerHand; }
  void DestroyDecoration() override { Destroy(); }

  static engine::Component* FromScene(engine::GameObject& go, const nlohmann::json& params);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override { Destroy(); }

 private:
  void loadModels();
  bool loaded_ = false;
};

}  // namespace lumivale
