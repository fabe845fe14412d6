/*
 * Creates face bubbles over a followed object and clears them away again. The manager instantiates
 * a prefab under itself and hands target, face number, lifetime and camera to the bubble's
 * controller, which starts the animation and then keeps to its target in LateUpdate. Leaving the
 * face state and running out of lifetime both destroy the bubble, so none is reused.
 */
#include "scene/decorations/face_speech.h"

#include "engine/component_registry.h"
#include "engine/time.h"
#include "ui/prefabs.h"

namespace lumivale {

void FaceSpeechManager::Awake() {
  if (_isSingleton) instance_ = this;
  if (!_cam) _cam = engine::Camera::main();
}

FaceAnimitorController* FaceSpeechManager::AddFaceSpeechBubble(engine::GameObject& objectToFollow, int faceStatus,
                                                               float timeToLive, glm::vec3 offset) {
  // Exactly zero asks for the default lifetime.
  if (timeToLive == 0) timeToLive = _defaultTimeToLive;
  engine::GameObject* go = ui::Prefabs::Instantiate(faceSpeechPrefab, &gameObject());
  if (!go) return nullptr;
  go->transform().setLocalScale(go->transform().localScale() * _sizeMultiplier);
  go->SetAsLastSibling();
  auto* face = go->GetComponent<FaceAnimitorController>();
  // A prefab without the controller could neither follow nor expire, so the new object is removed
  // at once.
  if (!face) {
    engine::GameObject::Destroy(go);
    return nullptr;
  }
  face->Setup(objectToFollow, faceStatus, timeToLive, offset, _cam.get());
  return face;
}

void FaceSpeechManager::RegisterComponent() {
  engine::ComponentRegistry::Register("FaceSpeechManager", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* m = go.AddComponent<FaceSpeechManager>();
    if (p.contains("faceSpeechPrefab") && p["faceSpeechPrefab"].is_string())
      m->faceSpeechPrefab = p["faceSpeechPrefab"].get<std::string>();
    if (p.contains("_defaultTimeToLive") && p["_defaultTimeToLive"].is_number())
      m->_defaultTimeToLive = p["_defaultTimeToLive"].get<float>();
    if (p.contains("_sizeMultiplier") && p["_sizeMultiplier"].is_number())
      m->_sizeMultiplier = p["_sizeMultiplier"].get<float>();
    if (p.contains("_isSingleton") && p["_isSingleton"].is_boolean()) m->_isSingleton = p["_isSingleton"].get<bool>();
    // Awake may have claimed the instance while the flag still had its default of true; that claim
    // is withdrawn here, but another manager's is left alone.
    if (!m->_isSingleton && instance_.get() == m) instance_ = nullptr;
    return m;
  });
}

// ---- face bubble ----

ui::AnimatorController FaceAnimitorController::Faces(int count, float length) {
  // A count of 2 gives idle, face_0 and face_1. A face is entered when "face" equals its number
  // and goes back to idle at exit time 1; the initial -1 matches no face, so the graph rests in
  // idle. All face states share one finish behaviour, which holds no data of its own.
  ui::AnimatorController c;
  c.AddParameter("face", ui::AnimatorParameter::Type::Int, -1);
  c.AddState("idle", 1, true);
  c.defaultState = "idle";
  auto finish = std::make_shared<FaceFinishController>();
  for (int i = 0; i < count; ++i) {
    const std::string name = "face_" + std::to_string(i);
    c.AddState(name, length).behaviours.push_back(finish);
    c.AddTransition("", name).conditions.push_back({"face", ui::AnimatorCondition::Mode::Equals, i});
    auto& back = c.AddTransition(name, "idle");
    back.hasExitTime = true;
    back.exitTime = 1;
  }
  return c;
}

void FaceAnimitorController::Awake() { Anim = gameObject().GetComponent<ui::Animator>(); }

void FaceAnimitorController::Setup(engine::GameObject& objectToFollow, int faceStatus, float timeToLive,
                                   glm::vec3 offset, engine::Camera* cam) {
  _cam = cam ? cam : engine::Camera::main();
  _timeToLive = timeToLive;
  _objectToFollow = &objectToFollow;
  _offset = offset;
  // Placed before it is activated, so that it does not appear at the prefab's position first.
  follow();
  setAnimationStatus(faceStatus);
  if (_timeToLive > 0) gameObject().SetActive(true);
}

void FaceAnimitorController::setAnimationStatus(int i) {
  // Covers a Setup that comes before Awake has fetched the animator.
  if (!Anim) Anim = gameObject().GetComponent<ui::Animator>();
  if (ui::Animator* anim = Anim.get()) anim->SetInteger("face", i);
}

void FaceAnimitorController::Update() {
  _timeToLive -= static_cast<float>(engine::Time::unscaledDeltaTime());
  // Unscaled time keeps the lifetime independent of the game's time scale. The pending check skips
  // a bubble that its finished face has already destroyed.
  if (_timeToLive <= 0 && !gameObject().pendingDestroy()) {
    gameObject().SetActive(false);
    ++_iteration;
    // Hidden, it would never reach the end of its face: it goes now.
    engine::GameObject::Destroy(&gameObject());
  }
}

void FaceAnimitorController::LateUpdate() { follow(); }

// If the target is gone the bubble stays where it was; taking over the camera's rotation keeps it
// parallel to the screen.
void FaceAnimitorController::follow() {
  if (engine::GameObject* target = _objectToFollow.get())
    transform().setPosition(target->transform().position() + _offset);
  if (const engine::Camera* cam = _cam.get()) transform().setRotation(cam->transform().rotation());
}

void FaceFinishController::OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo&) {
  // Back to -1 so that no face condition matches while the object awaits its removal.
  animator.SetInteger("face", -1);
  engine::GameObject::Destroy(&animator.gameObject());
}

}  // namespace lumivale
