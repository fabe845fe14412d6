#pragma once
// The gift and prop effects over an avatar: flowers, gems, four further gift effects, the
// random pick's marker and the honour crown. The effects live in the scene root, not under the
// avatar; the bar carries them along each frame (the crown without the offset) and must destroy
// them before the avatar goes.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/prefab.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class FlowerBar : public AvatarDecoration {
 public:
  static constexpr std::string_view kCrownTemplate = "Player/Flower/hguan02";

  engine::Ref<engine::GameObject> flowerGo;
  engine::Ref<engine::GameObject> stoneGo;
  engine::Ref<engine::GameObject> QKLGo;
  engine::Ref<engine::GameObject> CS03Go;
  engine::Ref<engine::GameObject> DiAoGo;
  engine::Ref<engine::GameObject> N5bGo;
  engine::Ref<engine::GameObject> selPersonGo;
  engine::Ref<engine::GameObject> hguan02Go;  // the crown stays as long as the avatar

  // Where the effects float, from the avatar's position (from the avatar template).
  glm::vec3 offset{0, 2.9f, 0};

  struct Effect {
    std::string_view code;      // the gift's "sp_id"
    std::string_view resource;  // the packaged template
    engine::Ref<engine::GameObject> FlowerBar::*slot;
  };
  // In the order Show and Hide go through them; the crown is not among them.
  static const std::array<Effect, 7>& effects();

  // The effect of a code, unless it shows already; then every effect is shown. An unknown code
  // only shows what is there.
  void initFlowerGo(const std::string& spId);
  void Show();
  void Hide();
  // Destroys every effect present except the crown and empties their slots.
  void Destroy();
  // The crown, once.
  void showHuguan();

  Kind decorationKind() const override { return Kind::GiftEffects; }
  void DestroyDecoration() override { Destroy(); }

  static engine::Component* FromScene(engine::GameObject& go, const nlohmann::json& params);

 protected:
  void Awake() override;
  void LateUpdate() override;
  // The crown and anything left go with the avatar: they would float on in the scene otherwise.
  void OnDestroy() override;

 private:
  void loadTemplates();
  void setActive(bool on);
  void place();
  std::array<std::shared_ptr<const engine::Prefab>, 7> templates_;
  std::shared_ptr<const engine::Prefab> crownTemplate_;
  bool loaded_ = false;
};

}  // namespace lumivale
