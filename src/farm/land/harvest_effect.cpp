/*
 * Builds and runs a short-lived flying picture. FromScene assembles the object, Awake fills the
 * image handle where none is set, and init then sets the sprite and starts one tween per axis.
 */
#include "farm/land/harvest_effect.h"

#include "engine/builtin_components.h"
#include "engine/game_object.h"
#include "farm/land/farm_data_manager.h"
#include "ui/rect_transform.h"
#include "ui/tween.h"

namespace lumivale {

engine::Component* HarvestEffect::FromScene(engine::GameObject& object, const nlohmann::json& params) {
  ui::RectTransform::Of(object).setSizeDelta(engine::ParamVec2(params, "size", {80, 80}));
  auto* picture = object.AddComponent<ui::Image>();
  // It flies over the farm's tiles: taps go through it.
  picture->raycastTarget = false;
  return object.AddComponent<HarvestEffect>();
}

void HarvestEffect::Awake() {
  if (!image.get()) image = gameObject().GetComponent<ui::Image>();
}

void HarvestEffect::init(const std::string& spName, glm::vec3 targetPos) {
  if (ui::Image* i = image.get()) i->sprite = FarmDataManager::getSpByName(spName);
  // The completion callback holds a checked handle, so an object destroyed before the tween ends
  // is skipped. The vertical tween needs no callback because it has the same duration.
  engine::Ref<engine::GameObject> self = &gameObject();
  ui::Tween::MoveX(gameObject(), targetPos.x, kSeconds)->setOnComplete([self] {
    if (engine::GameObject* go = self.get()) engine::GameObject::Destroy(go);
  });
  ui::Tween::MoveY(gameObject(), targetPos.y, kSeconds)->setEase(ui::Ease::InOutQuart);
}

}  // namespace lumivale
