/*
 * Builds a small scene in which a tap can become a walk, and turns world points into taps on it.
 * SetUp logs the client in first, then makes the ground, camera, marker and avatar, and runs one
 * frame. tapAt and hitAt both go through screenOf, so a test's tap and the hit it expects rest on
 * the same camera projection.
 */
#include "scene/walking/walk_fixture.h"

#include <memory>

#include "core/state/user.h"
#include "scene/walking/tap_openers.h"

namespace lumivale::testing {

void WalkFixture::SetUp() {
  ClientFixture::SetUp();
  TapOpeners::reset();
  User::instance = std::make_shared<User>();
  User::instance->user_id = kOwnId;
  startAndLogIn();

  engine::GroundDescription ground;
  ground.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
  // Both triangles are wound so that their normals point up: for 0, 2, 1 the edges (40, 0, 40) x
  // (40, 0, 0) give (0, 1600, 0).
  ground.triangles = {{0, 2, 1}, {0, 3, 2}};
  ASSERT_TRUE(engine::NavMesh::Build(ground));
  auto* g = engine::GameObject::Create("Ground");
  g->setTag("Ground");
  auto* mesh = g->AddComponent<engine::MeshCollider>();
  mesh->vertices = ground.vertices;
  mesh->triangles = ground.triangles;

  auto* cam = engine::GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 12, -12});
  cam->transform().setEulerAngles({45, 0, 0});
  camera = cam->AddComponent<engine::Camera>();

  auto* setting = engine::GameObject::Create("GameSetting")->AddComponent<GameSetting>();
  markerEffect = engine::GameObject::Create("mousefx");
  markerEffect->SetActive(false);
  setting->mousefxNormal = markerEffect;

  player = engine::GameObject::Create("hero");
  player->setTag("Player");
  agent = player->AddComponent<engine::NavMeshAgent>();
  agent->speed = 2.3f;
  player->AddComponent<engine::CapsuleCollider>();
  controler = player->AddComponent<PlayerControler>();
  engine.step(kFrame);
}

void WalkFixture::TearDown() {
  engine::Input::setInterfaceTest(nullptr);
  // The openers are static and outlive the fixture object, so they are reset here as well as in
  // SetUp.
  TapOpeners::reset();
  ClientFixture::TearDown();
}

glm::vec2 WalkFixture::screenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }

engine::RaycastHit WalkFixture::hitAt(glm::vec3 world) const {
  engine::RaycastHit hit;
  engine::Physics::Raycast(camera->ScreenPointToRay(screenOf(world)), hit);
  return hit;
}

void WalkFixture::tapAt(glm::vec3 world) {
  engine::Input::Tap(screenOf(world), 0.1);
  // Leaves the frame on which an earlier tapAt returned, where GetMouseButtonUp(0) was still true
  // and would end the wait below too soon.
  engine.step(kFrame);
  ASSERT_TRUE(runUntil([] { return engine::Input::GetMouseButtonUp(0); }, 1));
}

std::vector<std::string> WalkFixture::bodies(std::string_view cmd) const {
  std::vector<std::string> out;
  for (const auto& f : server.framesOf(cmd)) out.push_back(f.body);
  return out;
}

engine::GameObject* WalkFixture::prop(const char* name, const char* tag, glm::vec3 at, glm::vec3 euler) {
  auto* go = engine::GameObject::Create(name);
  go->setTag(tag);
  go->transform().setPosition(at);
  go->transform().setEulerAngles(euler);
  go->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
  return go;
}

bool WalkFixture::walkEnded() const {
  // Both are needed: an avatar that ended its walk by sitting down is not Idle and does not count.
  return !agent->enabled() && controler->ctrlAnimState == ControlAnimationState::Idle;
}

}  // namespace lumivale::testing
