/*
 * Spawns gift effects by code, carries them along with the avatar and destroys them. One table
 * ties each code to a template and a member slot, and showing, hiding, moving and destroying all
 * walk it; the crown is handled separately. LateUpdate is awake only while needed: a request for
 * an effect wakes it, and a pass that finds nothing to carry puts it to sleep.
 */
#include "scene/decorations/flower_bar.h"

#include "engine/resources.h"

namespace lumivale {

const std::array<FlowerBar::Effect, 7>& FlowerBar::effects() {
  // A row's index is also the index of its template in templates_, so both arrays must keep the
  // same length.
  static const std::array<Effect, 7> table{{
      {"flower", "Player/Flower/xianhua", &FlowerBar::flowerGo},
      {"stone", "Player/Flower/zhuan01", &FlowerBar::stoneGo},
      {"cs48", "Player/Flower/qkl", &FlowerBar::QKLGo},
      {"cs97", "Player/Flower/cs_03", &FlowerBar::CS03Go},
      {"cs98", "Player/Flower/di_ao", &FlowerBar::DiAoGo},
      {"cs99", "Player/Flower/n5_b", &FlowerBar::N5bGo},
      {"cs1000", "Player/Flower/zhong", &FlowerBar::selPersonGo},
  }};
  return table;
}

engine::Component* FlowerBar::FromScene(engine::GameObject& go, const nlohmann::json& params) {
  auto* bar = go.AddComponent<FlowerBar>();
  bar->offset = AvatarDecorations::vec3Param(params, "offset", bar->offset);
  return bar;
}

void FlowerBar::Awake() {
  loadTemplates();
  Hide();
  SleepLateUpdate();
}

void FlowerBar::loadTemplates() {
  if (loaded_) return;
  // Set before loading, so a template that could not be loaded is not tried again.
  loaded_ = true;
  for (size_t i = 0; i < effects().size(); ++i) templates_[i] = engine::Resources::LoadPrefab(std::string(effects()[i].resource));
  crownTemplate_ = engine::Resources::LoadPrefab(std::string(kCrownTemplate));
}

void FlowerBar::initFlowerGo(const std::string& spId) {
  loadTemplates();
  for (size_t i = 0; i < effects().size(); ++i) {
    const Effect& e = effects()[i];
    if (e.code != spId) continue;
    engine::Ref<engine::GameObject>& slot = this->*e.slot;
    // A living effect is kept, so sending "flower" twice gives one flower; a slot whose object is
    // gone is filled anew.
    if (!slot.get() && templates_[i]) {
      const glm::vec3 at = transform().position() + offset;
      slot = templates_[i]->Instantiate(at, glm::quat(1, 0, 0, 0));
    }
  }
  // Also brings back effects that an earlier Hide switched off, whatever the code was.
  Show();
  WakeLateUpdate();
}

void FlowerBar::setActive(bool on) {
  for (const Effect& e : effects())
    if (engine::GameObject* effect = (this->*e.slot).get()) effect->SetActive(on);
}

void FlowerBar::Show() { setActive(true); }
void FlowerBar::Hide() { setActive(false); }

void FlowerBar::Destroy() {
  for (const Effect& e : effects()) {
    engine::Ref<engine::GameObject>& slot = this->*e.slot;
    if (engine::GameObject* effect = slot.get()) engine::GameObject::Destroy(effect);
    // Emptied at once so that the next request for this code creates a new effect.
    slot.reset();
  }
}

void FlowerBar::showHuguan() {
  if (hguan02Go.get()) return;
  loadTemplates();
  if (!crownTemplate_) return;
  hguan02Go = crownTemplate_->Instantiate(transform().position(), glm::quat(1, 0, 0, 0));
  WakeLateUpdate();
}

// With the avatar at (1, 0, 2) and the default offset, effects go to (1, 2.9, 2) and the crown to
// (1, 0, 2).
void FlowerBar::place() {
  const glm::vec3 at = transform().position();
  bool any = false;
  for (const Effect& e : effects())
    if (engine::GameObject* effect = (this->*e.slot).get()) {
      effect->transform().setPosition(at + offset);
      any = true;
    }
  if (engine::GameObject* crown = hguan02Go.get()) {
    crown->transform().setPosition(at);
    any = true;
  }
  // Nothing to carry: the bar leaves the frame until the next effect.
  if (!any) SleepLateUpdate();
}

void FlowerBar::LateUpdate() { place(); }

void FlowerBar::OnDestroy() {
  // Leaves the crown alone, hence the separate step after it.
  Destroy();
  if (engine::GameObject* crown = hguan02Go.get()) engine::GameObject::Destroy(crown);
  hguan02Go.reset();
}

}  // namespace lumivale
