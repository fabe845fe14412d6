/*
 * Checks how the main camera is chosen and how points and rays convert between screen and world.
 * The fixture's helper makes a tagged object with a camera on it, and each case then places that
 * camera and compares results within a small tolerance. An engine has to exist throughout, and a
 * destroyed camera only goes once the engine has stepped. The last case builds a camera by type
 * name from JSON properties, the way a scene description would.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/screen.h"

namespace lumivale::engine {
namespace {

// Compares component by component with an absolute tolerance, since rotations and projections in
// floats rarely give exact values.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  // The tag decides whether Camera::main() can pick the camera, so callers pass "MainCamera" or
  // something else on purpose.
  Camera* make(const char* name, const char* tag) {
    auto* go = GameObject::Create(name);
    go->setTag(tag);
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

TEST_F(CameraTest, MainCameraIsTheActiveOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = make("Extra", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = make("Main Camera", "MainCamera");
  Camera* b = make("Second", "MainCamera");
  // Both a and b qualify here; the one made first wins, and it wins again below once it is
  // reactivated.
  EXPECT_EQ(Camera::main(), a);
  a->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), b) << "switched by deactivating the object";
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other, b}));
  b->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  a->gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), a);
  GameObject::Destroy(&a->gameObject());
  // Destruction is carried out by the step. With a gone and b still disabled, only the untagged
  // camera is left, so there is no main one.
  engine.step(0.016);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CentreRayLooksForwardAndCornersSpanTheFieldOfView) {
  Camera* c = make("Main Camera", "MainCamera");
  c->transform().setPosition({1, 2, 3});
  c->transform().setEulerAngles({0, 90, 0});  // looks along +x
  const glm::vec2 size = Screen::size();
  Ray centre = c->ScreenPointToRay(size * 0.5f);
  expectNear(centre.direction, {1, 0, 0});
  // The ray starts 0.3 in front of the camera along its view, not at its position: x is 1 + 0.3 =
  // 1.3.
  expectNear(centre.origin, {1.3f, 2, 3});
  // The top edge of the screen is half the vertical field of view above the axis.
  Ray top = c->ScreenPointToRay(glm::vec2(size.x * 0.5f, size.y));
  // The direction has unit length, so the arcsine of its y is its elevation; 30 degrees is half of
  // a 60 degree vertical field of view.
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-2f);
  // Yaw 90 turns right from +x to -z, so the left edge of the screen looks toward +z.
  Ray left = c->ScreenPointToRay(glm::vec2(0, size.y * 0.5f));
  EXPECT_GT(left.direction.z, 0.0f);
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  struct Case {
    bool ortho;
    glm::vec3 position, euler, world;
  };
  const Case cases[] = {
      {false, {0, 5, -6}, {30, 0, 0}, {0.5f, 0, 0}},
      {false, {3, 4, 5}, {45, 200, 0}, {1, 1, 1}},
      {true, {0, 10, 0}, {90, 0, 0}, {2, 0, -1}},
  };
  for (const auto& k : cases) {
    Camera* c = make("Cam", "MainCamera");
    c->orthographic = k.ortho;
    c->transform().setPosition(k.position);
    c->transform().setEulerAngles(k.euler);
    const glm::vec3 s = c->WorldToScreenPoint(k.world);
    // A positive z is the depth in front of the camera. ScreenToWorldPoint below needs it to get
    // back to the same point, as x and y alone only fix a line.
    EXPECT_GT(s.z, 0);
    expectNear(c->ScreenToWorldPoint(s), k.world);
    const Ray r = c->ScreenPointToRay(s);
    // The world point lies on the ray through its own screen point.
    const glm::vec3 toPoint = k.world - r.origin;
    expectNear(glm::normalize(toPoint), r.direction);
    GameObject::Destroy(&c->gameObject());
    // Carries out the destruction, so that cameras of earlier cases do not pile up.
    engine.step(0.016);
  }
}

TEST_F(CameraTest, ScreenCentreIsHalfTheScreenAndBehindIsNegative) {
  Camera* c = make("Cam", "MainCamera");
  const glm::vec3 s = c->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(s.x, Screen::width() * 0.5f, 1e-3f);
  EXPECT_NEAR(s.y, Screen::height() * 0.5f, 1e-3f);
  // z is the distance along the view axis in world units, not a normalised depth.
  EXPECT_NEAR(s.z, 10, 1e-4f);
  EXPECT_LT(c->WorldToScreenPoint({0, 0, -4}).z, 0);
  c->orthographic = true;
  c->orthographicSize = 5;
  // Orthographic: the top edge is orthographicSize above the axis whatever the distance.
  EXPECT_NEAR(c->WorldToScreenPoint({0, 5, 100}).y, static_cast<float>(Screen::height()), 1e-2f);
}

TEST_F(CameraTest, SceneFilesNameTheCamera) {
  auto* go = GameObject::Create("Main Camera");
  // The registry hands back a base type; the cast gives null both for a failed creation and for a
  // component of another type, and the assertion below catches either.
  auto* c = dynamic_cast<Camera*>(
      ComponentRegistry::Create("Camera", *go, {{"fieldOfView", 40}, {"orthographic", true}, {"orthographicSize", 7}}));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->fieldOfView, 40);
  EXPECT_TRUE(c->orthographic);
  EXPECT_EQ(c->orthographicSize, 7);
}

}  // namespace
}  // namespace lumivale::engine
