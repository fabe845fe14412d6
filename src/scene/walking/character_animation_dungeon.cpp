#include "scene/walking/character_animation_dungeon.h"

#include <cmath>

#include "core/log/log4u.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/nav_mesh.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "scene/walking/movement_report.h"
#include "scene/walking/player_controler.h"

namespace lumivale {

using engine::Input;

namespace {

bool pushed() { return Input::GetAxis("Vertical") != 0 || Input::GetAxis("Horizontal") != 0; }

}  // namespace

void CharacterAnimationDungeon::Start() {
  pp = gameObject().GetComponent<PlayerControler>();
  for (size_t i = 0; i < gameObject().childCount() && !cc; ++i)
    if (gameObject().child(i)->name() == "CharacterController") cc = gameObject().child(i);
}

void CharacterAnimationDungeon::report() {
  const engine::Transform& t = transform();
  const glm::vec3 pos = t.position();
  Log4U::LogInfo("CharacterAnimationDungeon: joystick run at", pos.x, pos.y, pos.z);
  Json ca = Json::object();
  ca["speed"] = movement_report::Float(1);
  ca["t"] = "run";
  ca["path"] = Json::array({movement_report::Point({0, 0, 0}), movement_report::Point(pos)});
  movement_report::Send("ca", std::move(ca));
  movement_report::Send("bf", movement_report::Position(pos, t.eulerAngles(), "run"));
  lastPos = pos;
}

void CharacterAnimationDungeon::LateUpdate() {
  PlayerControler* c = pp.get();
  if (!c) return;
  const glm::vec3 pos = transform().position();
  if (pushed()) {
    c->ctrlAnimState = ControlAnimationState::run;
    c->isClick = false;
    isrun = true;
    if (glm::distance(pos, lastPos) > kReportEvery) report();
    return;
  }
  if (!isrun) return;
  // Idle only on the frame the joystick is let go: a posture the server or a panel set while the
  // joystick rests stays.
  if (!c->isClick) c->ctrlAnimState = ControlAnimationState::Idle;
  if (glm::distance(pos, lastPos) > kReportOnRelease) report();
  isrun = false;
}

void personControllerDungeon::Update() {
  const float v = Input::GetAxis("Vertical"), h = Input::GetAxis("Horizontal");
  if (v == 0 && h == 0) return;
  // While a panel hides the stick (UIShowController) nobody can push it: it gives no axes, and a
  // push held from before must be made again once it shows.
  if (engine::GameObject* stick = gameObject().FindChild("Joystick"); stick && !stick->activeInHierarchy()) {
    Input::SetAxis("Vertical", 0);
    Input::SetAxis("Horizontal", 0);
    return;
  }
  // Kept between frames: a crowded room is not searched every frame of a push. The mount the user
  // drives takes the tag over, so a target that lost it is looked up again.
  engine::GameObject* player = player_.get();
  if (!player || !player->activeInHierarchy() || !player->CompareTag("Player")) {
    player = engine::GameObject::FindWithTag("Player");
    player_ = player;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!player || !cam) return;
  glm::vec3 forward = cam->transform().forward(), right = cam->transform().right();
  forward.y = 0;
  right.y = 0;
  if (glm::length(forward) < 1e-6f) forward = cam->transform().up() * glm::vec3(1, 0, 1);
  glm::vec3 dir = (glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1)) * v +
                  (glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0)) * h;
  const float push = std::min(1.0f, glm::length(dir));
  if (push < 1e-6f) return;
  dir = glm::normalize(dir);
  engine::Transform& t = player->transform();
  glm::vec3 next = t.position() + dir * speed * push * static_cast<float>(engine::Time::deltaTime());
  // On the mesh where there is one: the edge of the walkable ground stops the avatar.
  if (engine::NavMesh::hasMesh()) {
    glm::vec3 onMesh;
    if (!engine::NavMesh::SamplePosition(next, onMesh, 0.3f)) return;
    next = onMesh;
  }
  t.setPosition(next);
  t.LookAt(next + dir);
}

}  // namespace lumivale
