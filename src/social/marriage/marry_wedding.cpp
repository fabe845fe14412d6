/*
 * Moves a couple model to one fixed point, plays its kiss there and then hands the scene back to
 * the players. Each frame the model first plays the clip of its current state and then moves, so a
 * state chosen by the movement reaches the animation one frame later. The orbit camera gathers
 * input in Update and places itself in LateUpdate around a target it looks up when it has none.
 * The names panel is built hidden when its shower starts and after that is only switched on,
 * filled and switched off.
 */
#include "social/marriage/marry_wedding.h"

#include <algorithm>
#include <cmath>

#include "core/host/host_message.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "scene/cameras/move1.h"
#include "scene/cameras/touch_camera.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/room_editor_slots.h"
#include "social/family/family_panel_parts.h"
#include "social/marriage/marry_common.h"
#include "social/marriage/marry_gifts.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using engine::Input;

// ---- the couple model ----

void MarryPlayerFollow::Start() {
  controller = gameObject().GetComponent<engine::CapsuleCollider>();
  toPostion(1);
}

// Only 1 picks a new destination; another value just recomputes the turn towards the current one.
void MarryPlayerFollow::toPostion(int i) {
  if (i == 1) destinationPosition = pos1;
  const glm::vec3 from = transform().position();
  glm::vec3 d = destinationPosition - from;
  // Height is dropped so the model turns on the spot without leaning up or down.
  d.y = 0;
  // A model already at its destination keeps its rotation, since normalizing a near-zero vector
  // gives no usable direction. glm's look-at points -Z along its argument, so the negation makes
  // +Z face the way of travel.
  if (glm::length(d) > 1e-4f) targetRotation = glm::quatLookAt(-glm::normalize(d), glm::vec3(0, 1, 0));
}

void MarryPlayerFollow::Update() {
  HeroAnimationState();
  UpdateMovingToNextPatrolPoint();
}

// The check on normalizedTime makes a looping clip count as finished after its first pass. A model
// without clips also counts as finished, so nothing waits for it forever.
bool MarryPlayerFollow::AnimationStillPlaying(const std::string& clip) const {
  const engine::Animation* clips = gameObject().GetComponentInChildren<engine::Animation>(true);
  if (!clips) return false;
  const engine::AnimationState* s = clips->state(clip);
  return s && clips->IsPlaying(clip) && s->normalizedTime() < 1.0f;
}

void MarryPlayerFollow::HeroAnimationState() {
  engine::Animation* clips = gameObject().GetComponentInChildren<engine::Animation>(true);
  // A clip already playing is left alone, because this runs every frame and would otherwise ask
  // for the same fade again and again.
  auto play = [clips](const char* clip) {
    if (clips && clips->GetClip(clip) && !clips->IsPlaying(clip)) clips->CrossFade(clip);
  };
  switch (ctrlAnimState) {
    case State::Idle:
      play("marry_idle");
      break;
    case State::Walk:
      play("marry_walk");
      break;
    case State::Kiss:
      // This state lasts for one pass: the clip is started here, and the movement step later in
      // the same frame moves on to Destroy.
      if (!AnimationStillPlaying("marry_kiss") && clips && clips->GetClip("marry_kiss")) clips->Play("marry_kiss");
      break;
    case State::Destroy:
      // Destroy waits for the kiss to run out. If the model has no such clip, the wedding ends at
      // once instead of hanging here.
      if (!AnimationStillPlaying("marry_kiss")) endWedding();
      break;
  }
}

void MarryPlayerFollow::UpdateMovingToNextPatrolPoint() {
  // endWedding may have run a moment earlier in this same Update, and the model must not move or
  // change state after it.
  if (ended_) return;
  engine::Transform& t = transform();
  destinationDistance = glm::distance(destinationPosition, t.position());
  if (destinationDistance < 0.2f) {
    moveSpeed = 0;
    // The second frame at the destination lands here: the first set isKiss and asked for the kiss,
    // this one asks for the end.
    if (isKiss) {
      ctrlAnimState = State::Destroy;
      return;
    }
    if (auto effect = engine::Resources::LoadPrefab(kKissEffect)) {
      engine::GameObject* smoke = effect->Instantiate(destinationPosition, glm::quat(1, 0, 0, 0));
      if (smoke) engine::GameObject::Destroy(smoke, 3);
    }
    t.setRotation(engine::Transform::Euler({0, 90, 0}));
    ctrlAnimState = State::Kiss;
    isKiss = true;
    return;
  }
  moveSpeed = 1;
  ctrlAnimState = State::Walk;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  // The turn closes a share of the remaining angle each frame: 0.5 at a frame of 0.02 s, and all
  // of it from 0.04 s up. The cap stops slerp from going past the target.
  t.setRotation(glm::slerp(t.rotation(), targetRotation, std::min(1.0f, dt * 25)));
  const glm::vec3 to = destinationPosition - t.position();
  const float step = moveSpeed * dt;
  // A long frame stops at the destination instead of overshooting: with 0.3 left and a step of 0.5
  // the model is put exactly there. The vector is at least 0.2 long here, so normalizing it is
  // well defined.
  t.setPosition(step >= glm::length(to) ? destinationPosition : t.position() + glm::normalize(to) * step);
}

// The flag is set before anything else, so a repeated call does nothing. Every singleton is
// checked, as a panel may not exist on this client, and the model's own object is destroyed last
// because the steps before it still run on this component.
void MarryPlayerFollow::endWedding() {
  if (ended_) return;
  ended_ = true;
  if (SingletonCommon* registry = SingletonCommon::GetInstance()) {
    for (auto& ref : registry->getCouples())
      if (engine::GameObject* avatar = ref.get(); avatar && !avatar->pendingDestroy()) {
        avatar->SetActive(true);
        // Its plate and shadow come back with it.
        auto& d = AvatarDecorationSlots::slots();
        if (d.showNamePlate) d.showNamePlate(*avatar, true);
        if (d.showShadow) d.showShadow(*avatar, true);
      }
    // Emptied once the avatars are back, so the list holds nobody from this wedding when the next
    // one fills it.
    registry->getCouples().clear();
  }
  if (MarrayGiftOpener* gifts = MarrayGiftOpener::Instance.get()) gifts->clearMarryPlayer();
  if (MarryHongbaoGrid* envelopes = MarryHongbaoGrid::Instance.get()) {
    envelopes->setIsInMarry(false);
    envelopes->close();
  }
  // The guests' gift panel goes with the wedding.
  if (MarryGiftGrid* gifts = MarryGiftGrid::Instance.get()) gifts->panelClose();
  if (MarrayInfoShower* info = MarrayInfoShower::Instance.get()) info->hide();
  marry::send("so", Json::object());
  if (engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera")) {
    if (auto* follow = camera->GetComponent<Move1>()) follow->setEnabled(true);
    if (auto* orbit = camera->GetComponent<MarryCameraMove>()) orbit->setEnabled(false);
  }
  SingletonCommon::DestroyWithDecorations(&gameObject());
}

// ---- the orbit camera ----

bool MarryCameraMove::isEnlarge(glm::vec2 oP1, glm::vec2 oP2, glm::vec2 nP1, glm::vec2 nP2) {
  return glm::distance(oP1, oP2) < glm::distance(nP1, nP2);
}

// The namespace qualifier matters: without it the call would find this method again and recurse
// without end.
float MarryCameraMove::ClampAngle(float angle, float min, float max) { return lumivale::ClampAngle(angle, min, max); }

// The names cross over: x is the yaw, taken from the Euler y, and y is the pitch. Starting from
// the present angles avoids a jump on the first drag.
void MarryCameraMove::Start() {
  const glm::vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
}

void MarryCameraMove::Update() {
  if (RoomEditorSlots::slots().selecting()) return;
  if (firstTouchStartsOrMovesOverInterface()) return;
  if (oneTouchMoving()) {
    // An axis value of 1 turns the view by 250 * 0.02 = 5 degrees sideways, or 2.4 degrees up or
    // down.
    x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
  }
  // Zoom goes in fixed steps of 0.25 per frame however far the fingers moved, so 6 reaches the
  // near limit 3 after 12 steps. The limits are tested before the step, and the default values are
  // multiples of 0.25, so it stops exactly on them.
  if (Input::touchCount() >= 2 && pinching()) {
    const glm::vec2 p1 = Input::GetTouch(0).position, p2 = Input::GetTouch(1).position;
    const float before = glm::distance(oldPosition1, oldPosition2), now = glm::distance(p1, p2);
    // Fingers that keep their distance do not zoom.
    if (now > before && distance > minDistance) distance -= 0.25f;
    else if (now < before && distance < maxDistance) distance += 0.25f;
    oldPosition1 = p1;
    oldPosition2 = p2;
  }
}

// Runs after the Updates, so the target's movement of this frame is already included. The cached
// target is looked up again once it is gone or inactive: first the couple by tag, then the object
// selected in the room editor. With neither, the camera stays where it is.
void MarryCameraMove::LateUpdate() {
  engine::GameObject* t = target.get();
  if (!t || !t->activeInHierarchy()) {
    t = engine::GameObject::FindWithTag("MarryPlayer");
    if (t && !t->activeInHierarchy()) t = nullptr;
    if (!t) {
      auto& editor = RoomEditorSlots::slots();
      if (editor.selectedObject) t = editor.selectedObject();
      if (t && !t->activeInHierarchy()) t = nullptr;
    }
    if (!t) return;
    target = t;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const glm::quat rotation = engine::Transform::Euler({y, x, 0});
  transform().setRotation(rotation);
  // The offset turns with the view: at yaw 0 and pitch 90, (0, 1.5, -6) becomes (0, 6, 1.5), so
  // the camera looks down from above.
  transform().setPosition(rotation * glm::vec3(0, ydistance, -distance) + t->transform().position());
}

// ---- the names ----

void MarryInfoPanel::showinfo(int32_t groom, int32_t bride, const std::string& groomName, const std::string& brideName) {
  // The ids are kept for the two name buttons, which send them to the host when clicked.
  groom_id = groom;
  bride_id = bride;
  if (ui::Text* t = groomText.get()) t->setText(groomName);
  if (ui::Text* t = bridgeText.get()) t->setText(brideName);
}

void MarryInfoPanel::showGroomInfo() {
  // On other platforms a click on the name does nothing.
  if (engine::Application::isAndroid()) HostMessage::showOtherInfo(groom_id);
}

void MarryInfoPanel::showBrideInfo() {
  if (engine::Application::isAndroid()) HostMessage::showOtherInfo(bride_id);
}

void MarryInfoPanel::RegisterPanel() {
  // Called both at registration and from the shower's Start, so a second call must leave the
  // existing prefab alone.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto& rect = ui::RectTransform::Of(root);
    rect.setSizeDelta({760, 110});
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    rect.setAnchoredPosition({0, -90});
    ui::Widgets::MakeImage(&root, "Background", {760, 110})->setColor({1, 0.85f, 0.9f, 0.9f});
    auto* panel = root.AddComponent<MarryInfoPanel>();
    familyparts::Plain(root, "Title", {120, 50}, {0, 0}, 30)->setText("结婚");
    // The buttons start without text; their "Text" children are the labels showinfo fills, which
    // makes the names themselves clickable.
    ui::Button* groom = ui::Widgets::MakeButton(&root, "groomText", {}, {300, 80}, {-220, 0});
    ui::Button* bride = ui::Widgets::MakeButton(&root, "bridgeText", {}, {300, 80}, {220, 0});
    panel->groomText = groom->gameObject().FindChild("Text")->GetComponent<ui::Text>();
    panel->bridgeText = bride->gameObject().FindChild("Text")->GetComponent<ui::Text>();
    InventorySystem::OnDialogClick(groom, panel, &MarryInfoPanel::showGroomInfo);
    InventorySystem::OnDialogClick(bride, panel, &MarryInfoPanel::showBrideInfo);
  });
}

void MarrayInfoShower::Start() {
  MarryInfoPanel::RegisterPanel();
  ui::Canvas* canvas = ui::Canvas::Find();
  // Without a canvas no panel is made, and showPanelInfo and hide then find an empty reference and
  // skip it.
  if (!canvas) return;
  engine::GameObject* panel = ui::Prefabs::Instantiate(MarryInfoPanel::kPanel, &canvas->gameObject());
  if (!panel) return;
  panel->SetActive(false);
  showPanel = panel;
}

void MarrayInfoShower::OnDestroy() {
  // The panel hangs under the canvas, not under this object, so it would outlive the shower if it
  // were not destroyed here.
  if (engine::GameObject* panel = showPanel.get()) engine::GameObject::Destroy(panel);
  SingleInstance::OnDestroy();
}

void MarrayInfoShower::showPanelInfo(int32_t groom, int32_t bride, const std::string& groomName, const std::string& brideName) {
  if (engine::GameObject* panel = showPanel.get()) panel->SetActive(true);
  if (MarryInfoPanel* info = MarryInfoPanel::Instance.get()) info->showinfo(groom, bride, groomName, brideName);
}

void MarrayInfoShower::hide() {
  if (engine::GameObject* panel = showPanel.get()) panel->SetActive(false);
}

void RegisterWedding() {
  engine::ComponentRegistry::Register<MarryPlayerFollow>("MarryPlayerFollow");
  engine::ComponentRegistry::Register<MarryCameraMove>("MarryCameraMove");
  engine::ComponentRegistry::Register<MarrayInfoShower>("MarrayInfoShower");
  MarryInfoPanel::RegisterPanel();
}

}  // namespace lumivale
