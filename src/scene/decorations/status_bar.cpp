/*
 * Keeps status icons, experience text, a level effect and a fake shadow placed around an avatar.
 * The two status icons are made on first showing and afterwards only switched on and off, while
 * each experience or level call makes a new object and keeps only the latest handle. Every such
 * call wakes `LateUpdate`, which moves and turns whatever the four handles still hold and goes
 * back to sleep once all are empty. `ShadowFake` works on its own and checks its shadow every
 * frame.
 */
#include "scene/decorations/status_bar.h"

#include "engine/component_registry.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/decorations/title_bar.h"
#include "ui/prefabs.h"
#include "ui/ui_label.h"

namespace lumivale {

namespace {

// A missing key or a value that is no string yields the fallback. `contains` has to come first,
// because indexing a const json object with an absent key is undefined.
std::string textParam(const nlohmann::json& p, const char* key, const std::string& fallback) {
  return p.contains(key) && p[key].is_string() ? p[key].get<std::string>() : fallback;
}

}  // namespace

void StatusBar::show(engine::Ref<engine::GameObject>& icon, const std::string& templ) {
  if (!icon) icon = ui::Prefabs::Instantiate(templ);
  // Woken even if no icon could be made; `LateUpdate` then finds nothing and sleeps again.
  WakeLateUpdate();
  if (engine::GameObject* go = icon.get()) {
    // Placed before it is switched on, so a reused icon does not appear where it was last left.
    go->transform().setPosition(transform().position() + offset);
    go->SetActive(true);
  }
}

void StatusBar::ShowMicStatus() { show(micGo, micObj); }

void StatusBar::HideMicStatus() {
  if (auto* go = micGo.get()) go->SetActive(false);
}

void StatusBar::ShowGameStatus() { show(gameGo, gameObj); }

void StatusBar::HideGameStatus() {
  if (auto* go = gameGo.get()) go->SetActive(false);
}

void StatusBar::showForStatus(int status) {
  if (status == 6) {
    ShowMicStatus();
    HideGameStatus();
  } else if (status == 2) {
    ShowGameStatus();
    HideMicStatus();
  } else {
    HideMicStatus();
    HideGameStatus();
  }
}

void StatusBar::initUpdateExp(int exp) {
  expGo = ui::Prefabs::Instantiate(expObj);
  WakeLateUpdate();
  engine::GameObject* go = expGo.get();
  if (!go) return;
  go->transform().setPosition(transform().position() + offset);
  // The label sits on the first child, not on the root: an exp of 25 reads "+25经验".
  if (go->childCount() > 0)
    if (auto* label = go->child(0)->GetComponent<ui::UILabel>()) label->setText("+" + std::to_string(exp) + "经验");
}

void StatusBar::initUpdateLevel() {
  levelGo = ui::Prefabs::Instantiate(levelObj);
  WakeLateUpdate();
  if (engine::GameObject* go = levelGo.get()) go->transform().setPosition(transform().position());
}

void StatusBar::Destroy() {
  // Clearing the handles makes a second call harmless, as `DestroyDecoration` and `OnDestroy` both
  // end here.
  for (auto* icon : {&micGo, &gameGo}) {
    if (engine::GameObject* go = icon->get()) engine::GameObject::Destroy(go);
    *icon = nullptr;
  }
}

void StatusBar::LateUpdate() {
  // Most avatars show no icon: nothing to place until one is shown.
  if (!micGo && !gameGo && !expGo && !levelGo) {
    SleepLateUpdate();
    return;
  }
  const engine::Camera* camera = cameraToLookAt.get();
  const glm::vec3 at = transform().position();
  // A hidden icon still has its handle, so it keeps being moved and keeps the bar awake.
  for (engine::GameObject* icon : {micGo.get(), gameGo.get()}) {
    if (!icon) continue;
    icon->transform().setPosition(at + offset);
    TitleBar::FaceCamera(*icon, camera);
  }
  if (engine::GameObject* text = expGo.get()) {
    text->transform().setPosition(at + offset);
    if (text->childCount() > 0) TitleBar::FaceCamera(*text->child(0), camera);
  }
  if (engine::GameObject* level = levelGo.get()) {
    // The level effect stands at the avatar's own position, without `offset`.
    level->transform().setPosition(at);
    TitleBar::FaceCamera(*level, camera);
  }
}

void StatusBar::RegisterComponent() {
  engine::ComponentRegistry::Register("StatusBar", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* bar = go.AddComponent<StatusBar>();
    bar->micObj = textParam(p, "micObj", bar->micObj);
    bar->gameObj = textParam(p, "gameObj", bar->gameObj);
    bar->expObj = textParam(p, "expObj", bar->expObj);
    bar->levelObj = textParam(p, "levelObj", bar->levelObj);
    bar->offset = AvatarDecorations::vec3Param(p, "offset", bar->offset);
    return bar;
  });
  engine::ComponentRegistry::Register("ShadowFake", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* s = go.AddComponent<ShadowFake>();
    s->shadowObj = textParam(p, "shadowObj", s->shadowObj);
    s->offset = AvatarDecorations::vec3Param(p, "offset", s->offset);
    s->localScale = AvatarDecorations::vec3Param(p, "localScale", s->localScale);
    return s;
  });
}

// ---- shadow ----

void ShadowFake::create() {
  if (shadow) return;
  shadow = ui::Prefabs::Instantiate(shadowObj);
  if (engine::GameObject* go = shadow.get()) {
    go->transform().setLocalScale(localScale);
    go->transform().setPosition(transform().position() + offset);
  }
}

void ShadowFake::LateUpdate() {
  // Tries again each frame if no shadow could be made at `Start`; returns at once while one
  // exists.
  create();
  if (engine::GameObject* go = shadow.get()) go->transform().setPosition(transform().position() + offset);
}

void ShadowFake::showOrNot(bool isShow) {
  if (engine::GameObject* go = shadow.get()) go->SetActive(isShow);
}

void ShadowFake::destroryShadow() {
  if (engine::GameObject* go = shadow.get()) engine::GameObject::Destroy(go);
  shadow = nullptr;
}

}  // namespace lumivale
