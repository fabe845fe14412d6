/*
 * Keeps at most one hand object floating at an offset from the avatar. initPointGo picks the
 * model, removes the old hand, creates the new one and wakes the late update, which then moves the
 * hand each frame and goes back to sleep once there is none.
 */
#include "scene/decorations/caiquan_bar.h"

#include "engine/resources.h"
#include "scene/decorations/avatar_decoration.h"

namespace lumivale {

engine::Component* CaiquanBar::FromScene(engine::GameObject& go, const nlohmann::json& params) {
  auto* bar = go.AddComponent<CaiquanBar>();
  bar->offset = AvatarDecorations::vec3Param(params, "offset", bar->offset);
  return bar;
}

void CaiquanBar::Awake() {
  loadModels();
  // No hand exists yet, so there is nothing to carry.
  SleepLateUpdate();
}

void CaiquanBar::loadModels() {
  // initPointGo calls this too, so a hand can be asked for before Awake; the flag keeps the second
  // call from loading again.
  if (loaded_) return;
  loaded_ = true;
  shitou = engine::Resources::LoadPrefab(kRock);
  jiandao = engine::Resources::LoadPrefab(kScissors);
  bu = engine::Resources::LoadPrefab(kPaper);
}

void CaiquanBar::initPointGo(int point) {
  loadModels();
  const std::shared_ptr<const engine::Prefab>& model = point == 2 ? jiandao : point == 1 ? bu : shitou;
  // A second outcome replaces the hand: the first would float on with nobody to remove it.
  Destroy();
  // Without a model the old hand is already gone and none replaces it.
  if (!model) return;
  pointGo = model->Instantiate(transform().position() + offset, glm::quat(1, 0, 0, 0));
  Show();
  WakeLateUpdate();
}

void CaiquanBar::Show() {
  if (engine::GameObject* hand = pointGo.get()) hand->SetActive(true);
}

void CaiquanBar::Hide() {
  if (engine::GameObject* hand = pointGo.get()) hand->SetActive(false);
}

void CaiquanBar::Destroy() {
  if (engine::GameObject* hand = pointGo.get()) engine::GameObject::Destroy(hand);
  // Cleared at once, so later calls find no hand and cannot destroy it twice.
  pointGo.reset();
}

void CaiquanBar::LateUpdate() {
  engine::GameObject* hand = pointGo.get();
  if (!hand) {
    SleepLateUpdate();
    return;
  }
  hand->transform().setPosition(transform().position() + offset);
  hand->transform().setRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace lumivale
