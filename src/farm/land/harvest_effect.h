#pragma once
// The fruit icon that flies across the screen after a harvest: the packaged template
// "Farm/HarvestEffect" (an image with this component) placed at the tile's screen point under the
// farm's screen-space effect layer, then moved to its target: across in the tween's default easing,
// up or down easing in and out, both in kSeconds; it destroys itself when it arrives.

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/image.h"

namespace lumivale {

class HarvestEffect : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 1.5f;

  engine::Ref<ui::Image> image;

  HarvestEffect() = default;
  // A copy shows its own image.
  HarvestEffect(const HarvestEffect& other) : Behaviour(other) {}

  // Shows "Prop/" + spName and flies to targetPos.
  void init(const std::string& spName, glm::vec3 targetPos);

  // The template's component: an image of `size` ([w, h], 80 x 80 by default) and the effect.
  static engine::Component* FromScene(engine::GameObject& object, const nlohmann::json& params);

 protected:
  void Awake() override;
};

}  // namespace lumivale
