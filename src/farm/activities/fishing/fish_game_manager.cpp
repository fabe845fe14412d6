/*
 * Scores a running marker against two nested zones of a bar and sends the result. FishMarkerMove
 * shifts the marker a step a frame; FishGameManager reads its x on a press of the reel or, with
 * isUseDJ on, from Update, and both ways end in sendPoint. That is the single gate: a score that
 * comes too soon is dropped there, any other changes the total, plays its effect and is sent. The
 * running total has no field of its own and lives in the text of pointText.
 */
#include "farm/activities/fishing/fish_game_manager.h"

#include <algorithm>

#include "engine/time.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/fishing/fish_records.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {
float localX(const engine::Ref<engine::GameObject>& marker) {
  engine::GameObject* m = marker.get();
  return m ? ui::RectTransform::Of(*m).anchoredPosition().x : 0.f;
}
}  // namespace

// Counting the spacing from creation means that a score in the first 0.1 s is dropped like any
// other early one.
void FishGameManager::Awake() {
  SingleInstance::Awake();
  lastTime = engine::Time::time();
}

void FishGameManager::Start() {
  if (!audioSource.get()) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (engine::GameObject* panel = pointPanel.get()) panel->SetActive(false);
}

// Tests from the outside in, so the high zone must lie within the middle one. With the default
// bounds x = 200 gives -3, x = 60 gives 5 and x = 50 gives 8, since a bound itself still belongs
// to its zone.
int32_t FishGameManager::scoreAt(float x) const {
  if (x < midPointStart || x > midPointEnd) return -3;
  if (x < heightPointStart || x > heightPointEnd) return 5;
  return 8;
}

void FishGameManager::takeup() { sendPoint(scoreAt(localX(moveFish))); }

// Calls sendPoint on every frame inside the high zone and leaves the rate to its spacing. The zone
// is 100 wide and the marker runs at 520 a second, so a crossing takes about 0.19 s and brings two
// scores at most. Unlike scoreAt, the bounds themselves do not count here.
void FishGameManager::Update() {
  if (!isUseDJ) return;
  const float x = localX(moveFish);
  if (heightPointStart < x && x < heightPointEnd) sendPoint(8);
}

void FishGameManager::sendPoint(int32_t score) {
  const double now = engine::Time::time();
  // Presses and auto-reel share lastTime, so one can hold back the other. A dropped score leaves
  // no trace: no points, no effect, no message, and lastTime stays as it was.
  if (now - lastTime < kSpacing) return;
  showPoint(score);
  if (score == 5) {
    if (engine::ParticleSystem* p = commonParticle.get()) p->Play();
    fishing::playVo(gameObject(), "Fish/fishcommon");
  } else if (score == 8) {
    if (engine::ParticleSystem* p = prefParticle.get()) p->Play();
    fishing::playVo(gameObject(), "Fish/fishpre");
  }
  // A miss matches neither branch above, so it has no effect or sound, but its -3 is still shown
  // and sent.
  activity::send("fs", Json{{"score", score}});
  lastTime = now;
}

void FishGameManager::showPoint(int32_t point) {
  if (engine::GameObject* panel = pointPanel.get()) panel->SetActive(true);
  ui::Text* text = pointText.get();
  if (!text) return;
  // The label is the store of the total: it is read back, changed and written again, and a text
  // that yields no count starts from 0. The sum stops at 0, so a total of 2 after a miss shows 0,
  // not -1.
  const int32_t total = activity::clampedCount(text->text(), 0, 1'000'000'000).value_or(0);
  text->setText(std::to_string(std::max<int64_t>(0, static_cast<int64_t>(total) + point)));
}

// Only asks; isUseDJ stays as it is until setUseDJOrNot is called.
void FishGameManager::setAuto() { activity::send("ff", Json::object()); }

// Any type but 1 turns auto-reel off. The button's panel is hidden in both cases.
void FishGameManager::setUseDJOrNot(int32_t type, const std::string& msg) {
  isUseDJ = type == 1;
  activity::toast(msg);
  if (engine::GameObject* panel = autoBtnPanel.get()) panel->SetActive(false);
}

void FishGameManager::showDjNum(int32_t num) {
  if (ui::Text* t = djNumText.get()) t->setText(std::to_string(num));
}

void FishGameManager::close() { InventorySystem::closeDialog(gameObject()); }

void FishGameManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 700});
    auto* game = root.AddComponent<FishGameManager>();
    game->audioSource = root.AddComponent<engine::AudioSource>();
    activity::Title(root, "收杆", 300);
    // The bar: outside, the middle zone, the high zone, and the marker running over them.
    auto* bar = activity::Picture(root, "bar", {640, 60}, {0, 150});
    bar->setColor(ui::Color{0.55f, 0.55f, 0.6f, 1});
    // The zones are only drawn here; scoring uses the midPoint and heightPoint fields. Widths 300
    // and 100 around x = 0 match -150..150 and -50..50, so a change to one side needs the same
    // change to the other.
    auto* middle = activity::Picture(root, "midZone", {300, 60}, {0, 150});
    middle->setColor(ui::Color{0.95f, 0.8f, 0.3f, 1});
    auto* high = activity::Picture(root, "highZone", {100, 60}, {0, 150});
    high->setColor(ui::Color{0.9f, 0.3f, 0.25f, 1});
    engine::GameObject* marker = ui::Widgets::Object(&root, "moveFish", {24, 90}, {0, 150});
    marker->AddComponent<ui::Image>()->setColor(ui::Color{0.15f, 0.35f, 0.9f, 1});
    marker->AddComponent<FishMarkerMove>();
    game->moveFish = marker;
    for (auto [name, field] : {std::pair{"commonParticle", &game->commonParticle}, std::pair{"prefParticle", &game->prefParticle}}) {
      engine::GameObject* effect = ui::Widgets::Object(&root, name, {100, 100}, {0, 150});
      auto* particles = effect->AddComponent<engine::ParticleSystem>();
      particles->duration = 0.5f;
      *field = particles;
    }
    engine::GameObject* points = ui::Widgets::Object(&root, "pointPanel", {300, 80}, {0, 40});
    game->pointPanel = points;
    game->pointText = activity::Plain(*points, "pointText", {300, 80}, {0, 0}, 48);
    game->pointText->setText("0");
    points->SetActive(false);
    activity::PanelButton(root, "BtnTakeup", "收线", {0, -110}, game, &FishGameManager::takeup, {300, 110});
    engine::GameObject* autoPanel = ui::Widgets::Object(&root, "autoBtnPanel", {300, 90}, {0, -250});
    game->autoBtnPanel = autoPanel;
    activity::PanelButton(*autoPanel, "BtnAuto", "自动收杆", {-60, 0}, game, &FishGameManager::setAuto, {220, 80});
    game->djNumText = activity::Plain(*autoPanel, "djNumText", {80, 60}, {110, 0});
  });
}

// Moves by time, not by frame: at speed 520 a frame of 0.02 s is 10.4 units. A step past an end is
// cut to that end, so from 295 the marker lands on 300 and turns back. The two tests need `from`
// below `to`.
void FishMarkerMove::Update() {
  auto& rect = ui::RectTransform::Of(gameObject());
  glm::vec2 at = rect.anchoredPosition();
  at.x += direction_ * speed * static_cast<float>(engine::Time::deltaTime());
  if (at.x >= to) at.x = to, direction_ = -1;
  if (at.x <= from) at.x = from, direction_ = 1;
  rect.setAnchoredPosition(at);
}

// A panel already open is left alone, so its total and marker go on.
void FishGameManagerOpener::openFishPanel() {
  if (!FishGameManager::Instance.get())
    activity::OpenTemplate(gameObject(), FishGameManager::kPanel, &FishGameManager::RegisterPanel);
}

}  // namespace lumivale
