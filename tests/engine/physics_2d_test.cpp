/*
 * Checks point and ray queries on plane box colliders, and that those queries respect transforms,
 * enabled state, layers and creation order. The tests put boxes into the fixture's engine and then
 * call static Physics2D functions, which take no scene argument and so search whatever colliders
 * are alive at that moment. Later tests feed the same queries with a ray from an orthographic
 * camera, and build a collider from JSON as scene data does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/physics_2d.h"
#include "engine/screen.h"

namespace lumivale::engine {
namespace {

class Physics2DTest : public ::testing::Test {
 protected:
  // The size is in local units, before scale and rotation: size (1, 1) with scale (3, 2) covers 3
  // by 2 in the world. The collider is returned rather than its object, so a test can change or
  // disable it and still reach the object through gameObject().
  BoxCollider2D* box(const char* name, glm::vec2 at, glm::vec2 size, float zRotation = 0, glm::vec2 scale = {1, 1}) {
    auto* go = GameObject::Create(name);
    go->transform().setPosition({at, 0});
    go->transform().setEulerAngles({0, 0, zRotation});
    go->transform().setLocalScale({scale, 1});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = size;
    return c;
  }
  Engine engine;
};

TEST_F(Physics2DTest, APointCastFindsTheBoxThatHoldsThePointUnderItsTransform) {
  box("Plain", {0, 0}, {2, 1});
  box("Turned", {10, 0}, {4, 1}, 90);        // stands 4 high, 1 wide
  box("Scaled", {20, 0}, {1, 1}, 0, {3, 2});  // 3 wide, 2 high
  auto* offset = box("Offset", {30, 0}, {1, 1});
  // The offset moves the box away from its object: it now covers y from 4.5 to 5.5, so (30, 5.4)
  // hits while the object's own position (30, 0) misses.
  offset->offset = {0, 5};
  struct Case {
    glm::vec2 point;
    const char* hit;  // nullptr: nothing
  } cases[] = {
      {{0.9f, 0.4f}, "Plain"},   {{1.1f, 0}, nullptr},       {{1.0f, 0.5f}, "Plain"},  // the edge counts
      {{10, 1.9f}, "Turned"},    {{10.9f, 0}, nullptr},      {{21.4f, 0.9f}, "Scaled"},
      {{21.6f, 0}, nullptr},     {{30, 5.4f}, "Offset"},     {{30, 0}, nullptr},
  };
  for (const Case& c : cases) {
    Collider2D* found = Physics2D::OverlapPoint(c.point);
    // A direction of zero length turns the ray cast into a point query, so both calls must agree
    // on each case.
    const RaycastHit2D hit = Physics2D::Raycast(c.point, {0, 0});
    if (!c.hit) {
      EXPECT_EQ(found, nullptr) << c.point.x << "," << c.point.y;
      EXPECT_FALSE(hit) << c.point.x << "," << c.point.y;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.hit;
    EXPECT_EQ(found->gameObject().name(), c.hit);
    ASSERT_TRUE(hit) << c.hit;
    EXPECT_EQ(hit.gameObject()->name(), c.hit);
    EXPECT_EQ(hit.distance, 0);
  }
}

TEST_F(Physics2DTest, ARayMeetsTheNearestBoxAlongItsWayWithinItsLength) {
  box("Far", {10, 0}, {2, 2});
  box("Near", {5, 0}, {2, 2});
  box("Aside", {5, 5}, {2, 2});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});  // the length of the direction does not matter
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  // Near covers x from 4 to 6, so its face is 4 away. The direction (2, 0) must be normalised
  // first, or the distance would come out as 2.
  EXPECT_NEAR(hit.distance, 4, 1e-5);
  EXPECT_NEAR(hit.point.x, 4, 1e-5);
  EXPECT_NEAR(hit.normal.x, -1, 1e-5);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.9f));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
  // Far was made before Near, so this order shows sorting by distance. Aside covers y from 4 to 6
  // and is missed by a ray along y = 0.
  const auto all = Physics2D::RaycastAll({0, 0}, {1, 0});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name(), "Near");
  EXPECT_EQ(all[1].gameObject()->name(), "Far");
  // From inside a box the ray meets it at once.
  hit = Physics2D::Raycast({5, 0.5f}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_EQ(hit.distance, 0);
}

TEST_F(Physics2DTest, OfBoxesAtOneDistanceTheFirstMadeIsHitAndOnlyLiveEnabledOnesOnTheMaskCount) {
  auto* first = box("First", {0, 0}, {2, 2});
  box("Second", {0, 0}, {4, 4});
  // Both boxes hold the origin at distance 0, so only the order of creation can decide.
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).gameObject()->name(), "First");
  first->setEnabled(false);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).gameObject()->name(), "Second");
  first->setEnabled(true);
  first->gameObject().SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject().name(), "Second");
  first->gameObject().SetActive(true);
  first->gameObject().setLayer(10);
  // The mask has one bit per layer: 1 << 10 admits First alone, while Second is found through bit
  // 0.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 10)->gameObject().name(), "First");
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 0)->gameObject().name(), "Second");
  GameObject::Destroy(&first->gameObject());
  engine.step(1.0 / 60);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).gameObject()->name(), "Second");
  EXPECT_EQ(Collider2D::all().size(), 1u);
}

TEST_F(Physics2DTest, AnOrthographicCameraRayAlongZIsAPointCastAndThreeDCastsDoNotSeePlaneColliders) {
  // The tile covers x from 998.5 to 1001.5 and y from 0.8 to 3.2, so (1001, 2.5) lies inside and
  // (1004, 2) outside.
  auto* tile = box("Tile", {1000, 2}, {3, 2.4f});
  tile->gameObject().setTag("FarmLand");
  auto* go = GameObject::Create("FarmCamera");
  go->transform().setPosition({1000, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 9.6f;
  const glm::vec3 screen = cam->WorldToScreenPoint({1001, 2.5f, 0});
  const Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
  const RaycastHit2D hit = Physics2D::Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->tag(), "FarmLand");
  EXPECT_FALSE(Physics2D::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint({1004, 2, 0}))));
  RaycastHit hit3d;
  EXPECT_FALSE(Physics::Raycast(ray, hit3d));
}

TEST_F(Physics2DTest, ASceneFileMakesABoxFromItsOffsetAndSize) {
  auto* go = GameObject::Create("FromFile");
  // The cast gives null both when creation fails and when another type comes back, so the one
  // assertion below covers both.
  auto* c = dynamic_cast<BoxCollider2D*>(
      ComponentRegistry::Create("BoxCollider2D", *go, {{"offset", {1, 2}}, {"size", {3, 4}}}));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->offset, glm::vec2(1, 2));
  EXPECT_EQ(c->size, glm::vec2(3, 4));
}

}  // namespace
}  // namespace lumivale::engine
