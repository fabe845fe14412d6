// The scene's cameras driven by touches as the user moves them: the follow camera around the own
// avatar, the older orbit camera, the room editor's pan and zoom, the camera switch and the moving
// platform.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "scene/cameras/camera_control.h"
#include "scene/cameras/camera_scale.h"
#include "scene/cameras/move.h"
#include "scene/cameras/move1.h"
#include "scene/walking/moving_platform.h"
#include "scene/walking/room_editor_slots.h"

namespace lumivale {
namespace {

using engine::GameObject;
using engine::Input;

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CamerasTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override { RoomEditorSlots::reset(); }
  void TearDown() override {
    RoomEditorSlots::reset();
    Input::setInterfaceTest(nullptr);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  GameObject* mainCamera(glm::vec3 euler) {
    auto* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform().setEulerAngles(euler);
    go->AddComponent<engine::Camera>();
    return go;
  }
  GameObject* player(glm::vec3 at) {
    auto* go = GameObject::Create("hero");
    go->setTag("Player");
    go->transform().setPosition(at);
    return go;
  }
  // Two fingers down `apart` pixels, then moved to `to` pixels apart in `steps` frames.
  void pinch(float apart, float to, int steps) {
    const glm::vec2 c(540, 900);
    Input::Press(c - glm::vec2(apart / 2, 0), 0);
    Input::Press(c + glm::vec2(apart / 2, 0), 1);
    frame();
    for (int i = 1; i <= steps; ++i) {
      const float d = apart + (to - apart) * static_cast<float>(i) / static_cast<float>(steps);
      Input::Move(c - glm::vec2(d / 2, 0), 0);
      Input::Move(c + glm::vec2(d / 2, 0), 1);
      frame();
    }
  }
  void lift() {
    Input::Release(Input::GetTouch(0).position, 0);
    Input::Release(Input::GetTouch(1).position, 1);
    frame(2);
  }
  engine::Engine engine;
};

TEST_F(CamerasTest, Move1OrbitsThePlayerAtItsDistanceAndHeightWithThePitchClamped) {
  GameObject* cam = mainCamera({5, 30, 0});  // a pitch below the 10 degree limit
  auto* orbit = cam->AddComponent<Move1>();
  GameObject* hero = player({2, 0, 3});
  frame();
  EXPECT_EQ(orbit->target.get(), hero);
  EXPECT_FLOAT_EQ(orbit->y, 10) << "pitch clamped";
  const glm::quat r = engine::Transform::Euler({10, 30, 0});
  expectNear(cam->transform().position(), r * glm::vec3(0, 1.5f, -6) + glm::vec3(2, 0, 3));
  expectNear(cam->transform().eulerAngles(), {10, 30, 0});

  // The avatar moves: the camera follows in the same frame.
  hero->transform().setPosition({-4, 0, 1});
  frame();
  expectNear(cam->transform().position(), r * glm::vec3(0, 1.5f, -6) + glm::vec3(-4, 0, 1));

  // A one-finger drag turns the yaw by 25 degrees per 10 pixels and the pitch stays within 10..90.
  Input::Press({500, 800});
  frame();
  Input::Move({510, 400});
  frame();
  EXPECT_NEAR(orbit->x, 30 + 25, 1e-3);
  EXPECT_FLOAT_EQ(orbit->y, 90) << "dragged 400 pixels down: pitch at its upper limit";
  Input::Release({510, 400});
  frame(2);

  // The avatar is gone (a scene change): the next object tagged "Player" is followed at once.
  GameObject::Destroy(hero);
  frame();
  GameObject* next = player({7, 0, 7});
  frame();
  EXPECT_EQ(orbit->target.get(), next);
  expectNear(cam->transform().position(), engine::Transform::Euler({90, 55, 0}) * glm::vec3(0, 1.5f, -6) + glm::vec3(7, 0, 7));
}

TEST_F(CamerasTest, Move1TurnsNothingForADragThatStartsOnAButtonOrWhileTheEditorSelects) {
  GameObject* cam = mainCamera({30, 0, 0});
  auto* orbit = cam->AddComponent<Move1>();
  player({0, 0, 0});
  frame();
  Input::setInterfaceTest([](int, glm::vec2 p) { return p.y < 200; });  // a button bar along the bottom
  Input::Press({500, 100});
  frame();
  Input::Move({700, 100});
  frame();
  EXPECT_FLOAT_EQ(orbit->x, 0);
  Input::Release({700, 100});
  frame(2);

  RoomEditorSlots::slots().showsSelectedObject = [] { return true; };
  Input::Press({500, 900});
  frame();
  Input::Move({700, 900});
  frame();
  EXPECT_FLOAT_EQ(orbit->x, 0) << "the room editor holds the touches";
}

TEST_F(CamerasTest, WithoutAnAvatarMove1FollowsTheRoomEditorsSelectedObjectWhileItIsActive) {
  GameObject* cam = mainCamera({30, 0, 0});
  cam->transform().setPosition({1, 2, 3});
  cam->AddComponent<Move1>();
  GameObject* sofa = GameObject::Create("sofa");
  sofa->transform().setPosition({-5, 0, 4});
  sofa->SetActive(false);
  RoomEditorSlots::slots().selectedObject = [&] { return sofa; };
  frame();
  expectNear(cam->transform().position(), {1, 2, 3});  // nothing to follow: the camera stays
  sofa->SetActive(true);
  frame();
  const glm::vec3 behind = engine::Transform::Euler({30, 0, 0}) * glm::vec3(0, 1.5f, -6);
  expectNear(cam->transform().position(), behind + glm::vec3(-5, 0, 4));
  // A followed object is kept while it is active; then the avatar comes before the editor's choice.
  player({2, 0, 2});
  frame();
  expectNear(cam->transform().position(), behind + glm::vec3(-5, 0, 4));
  sofa->SetActive(false);
  frame();
  expectNear(cam->transform().position(), behind + glm::vec3(2, 0, 2));
}

TEST_F(CamerasTest, PinchZoomsWithinTheBoundsAndStartsFromItsOwnPoints) {
  GameObject* cam = mainCamera({30, 0, 0});
  auto* orbit = cam->AddComponent<Move1>();
  player({0, 0, 0});
  frame();

  // Spreading steps 0.25 closer each frame and never closer than 3.
  pinch(200, 600, 10);
  EXPECT_FLOAT_EQ(orbit->distance, 6 - 10 * 0.25f);
  lift();
  pinch(200, 900, 30);
  EXPECT_FLOAT_EQ(orbit->distance, 3);
  lift();

  // The next pinch starts with the fingers close together and spreads a little: it compares with
  // its own first points, not with the wide ones the last pinch left behind, so it zooms in.
  orbit->distance = 5;
  pinch(100, 120, 1);
  EXPECT_FLOAT_EQ(orbit->distance, 4.75f);
  lift();

  // Closing steps out and never beyond 10, even from a start just under the limit.
  orbit->distance = 9.9f;
  pinch(900, 300, 20);
  EXPECT_FLOAT_EQ(orbit->distance, 10);
  lift();
  expectNear(cam->transform().position(), engine::Transform::Euler({30, 0, 0}) * glm::vec3(0, 1.5f, -10));
}

TEST_F(CamerasTest, MoveOrbitsFartherSlowerAndPlacesOnlyItsPosition) {
  GameObject* cam = mainCamera({40, 0, 0});
  auto* orbit = cam->AddComponent<Move>();
  GameObject* target = GameObject::Create("statue");
  target->transform().setPosition({1, 0, 1});
  target->SetActive(false);  // any target, active or not
  orbit->target = target;
  cam->transform().setEulerAngles({40, 0, 0});
  frame();
  expectNear(cam->transform().position(), engine::Transform::Euler({40, 0, 0}) * glm::vec3(0, 0, -15) + glm::vec3(1, 0, 1));

  Input::Press({500, 800});
  frame();
  Input::Move({600, 800});
  frame();
  EXPECT_NEAR(orbit->x, 100 * 0.1f * 250 * 0.02f, 1e-3);
  expectNear(cam->transform().eulerAngles(), {40, 0, 0});  // the rotation is left alone
  Input::Release({600, 800});
  frame(2);

  pinch(900, 100, 40);
  EXPECT_FLOAT_EQ(orbit->distance, 18.5f);
  lift();
  pinch(100, 900, 40);
  EXPECT_FLOAT_EQ(orbit->distance, 3);
}

TEST_F(CamerasTest, CameraScaleZoomsWithinItsLimitsOnlyInScaleMode) {
  GameObject* cam = mainCamera({90, 0, 0});
  engine::Camera* camera = cam->GetComponent<engine::Camera>();
  camera->fieldOfView = 12;
  camera->orthographicSize = 5.1f;
  auto* scale = cam->AddComponent<CameraScale>();
  bool scaleMode = false;
  RoomEditorSlots::slots().scaleControllerExists = [] { return true; };
  RoomEditorSlots::slots().scaleMode = [&] { return scaleMode; };
  frame();

  pinch(200, 800, 5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 12) << "the editor is not in scale mode";
  lift();
  scaleMode = true;
  pinch(200, 800, 5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 10);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5) << "stepped, then kept within 5..10";
  lift();
  pinch(800, 100, 100);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
  lift();

  // A one-finger drag pans against the drag, along the camera's own axes, by the frame's time.
  const glm::vec3 before = cam->transform().position();
  Input::Press({500, 800});
  frame();
  Input::Move({600, 800});
  frame();
  const float moved = 100 * 0.1f * scale->xSpeed * 0.2f * static_cast<float>(kFrame);
  expectNear(cam->transform().position(), before - cam->transform().right() * moved);
  EXPECT_FLOAT_EQ(scale->x, 0);
}

TEST_F(CamerasTest, CameraControlSwitchesTheMainAndTheExtraCameras) {
  GameObject* main = mainCamera({30, 0, 0});
  auto* rig = GameObject::Create("CameraControl");
  rig->setTag("CameraControl");
  auto* control = rig->AddComponent<CameraControl>();
  control->cameraNames = {"Main Camera", "ViewCamera1", "ViewCamera2", "BagCamera3", "BagCamera4"};
  std::vector<GameObject*> extras;
  for (size_t i = 1; i < 5; ++i) {
    extras.push_back(GameObject::Create(control->cameraNames[i]));
    extras.back()->AddComponent<engine::Camera>();
  }
  frame();
  for (GameObject* e : extras) EXPECT_FALSE(e->activeSelf()) << "off from the start";
  EXPECT_EQ(engine::Camera::main(), main->GetComponent<engine::Camera>());

  struct Case {
    int i;
    bool main, extras;
  };
  for (const Case& k : {Case{1, false, true}, Case{5, false, true}, Case{-1, false, true}, Case{2, true, true},
                        Case{3, false, false}, Case{0, true, false}}) {
    control->setActivityGameObject(k.i);
    EXPECT_EQ(main->activeSelf(), k.main) << k.i;
    for (GameObject* e : extras) EXPECT_EQ(e->activeSelf(), k.extras) << k.i;
    EXPECT_EQ(engine::Camera::main() != nullptr, k.main) << k.i;
    EXPECT_EQ(engine::Camera::allCameras().size(), (k.main ? 1u : 0u) + (k.extras ? 4u : 0u)) << k.i;
  }
}

TEST_F(CamerasTest, MovingPlatformTurnsAtEachMarkByTheWholeDistance) {
  // Marks along z with the same x: a flip on x alone would turn the platform at once.
  auto* from = GameObject::Create("BoatStart");
  from->transform().setPosition({5, 0, 0});
  auto* to = GameObject::Create("BoatEnd");
  to->transform().setPosition({5, 0, 10});
  auto* boat = GameObject::Create("Boat");
  boat->transform().setPosition({5, 0, 0});
  auto* platform = boat->AddComponent<MovingPlatform>();
  platform->speed = 2;
  platform->StartMovePosition = from;
  platform->EndMovePosition = to;
  frame(60);
  EXPECT_FALSE(platform->OnTheMove);
  EXPECT_NEAR(boat->transform().position().z, 2, 0.05);
  EXPECT_NEAR(boat->transform().eulerAngles().y, 0, 1e-3);

  // 10 units at 2 a second: it turns at the end mark after 5 s, and is back 5 s later.
  const auto framesUntil = [&](bool heading) {
    int n = 0;
    while (platform->OnTheMove != heading && n < 1000) {
      frame();
      ++n;
    }
    return n;
  };
  const int out = framesUntil(true);
  EXPECT_NEAR((60 + out) * kFrame, 5, 0.05);
  EXPECT_NEAR(boat->transform().position().z, 10, 0.05);
  frame(30);
  EXPECT_NEAR(boat->transform().position().z, 9, 0.05);
  EXPECT_NEAR(std::fabs(boat->transform().eulerAngles().y), 180, 1e-3) << "facing back";
  const int back = framesUntil(false);
  EXPECT_NEAR((30 + back) * kFrame, 5, 0.05);
  EXPECT_NEAR(boat->transform().position().z, 0, 0.05);
}

}  // namespace
}  // namespace lumivale
