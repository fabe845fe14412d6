/*
 * Checks 3D ray casts against box, sphere, capsule and mesh colliders, and the pointer events
 * built on top of them. Colliders come from direct calls, from the component registry or from a
 * parsed scene, and the static Physics queries then find them without being given a scene. Screen
 * points are turned into rays by a camera, which ties projection and casting together. Pointer
 * input takes effect only when the engine steps, so those tests queue input, step once and then
 * read a shared log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/screen.h"

namespace lumivale::engine {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  // A square of 100 by 100 in the plane y = 0, made of two triangles that share the diagonal from
  // vertex 0 to vertex 2. The origin lies on that diagonal, so the first ray below also checks
  // that no gap opens along the seam.
  GameObject* ground() {
    auto* go = GameObject::Create("Ground");
    go->setTag("Ground");
    auto* m = go->AddComponent<MeshCollider>();
    m->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    m->triangles = {{0, 1, 2}, {0, 2, 3}};
    return go;
  }
  // A positive x angle tilts the view downward, and with no rotation the camera looks along +z.
  Camera* camera(glm::vec3 position, glm::vec3 euler) {
    auto* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform().setPosition(position);
    go->transform().setEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

TEST_F(PhysicsTest, RayThroughAScreenPointHitsTheGroundWhereTheCameraSeesIt) {
  ground();
  Camera* cam = camera({0, 10, -10}, {45, 0, 0});
  // The centre of the screen looks 45 degrees down: it meets the ground at the origin.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(Screen::size() * 0.5f), hit));
  EXPECT_EQ(hit.gameObject()->tag(), "Ground");
  EXPECT_NEAR(hit.point.x, 0, 1e-3);
  EXPECT_NEAR(hit.point.y, 0, 1e-3);
  EXPECT_NEAR(hit.point.z, 0, 1e-3);
  // The distance counts from the ray's origin, which lies 0.3 in front of the camera: sqrt(10² +
  // 10²) - 0.3 is about 13.842.
  EXPECT_NEAR(hit.distance, std::sqrt(200.0f) - 0.3f, 1e-3);
  // Any screen point: the hit is where the camera projects it back to.
  const glm::vec3 target(3, 0, 4);
  const glm::vec3 s = cam->WorldToScreenPoint(target);
  // Only x and y go back in, as the depth part of the screen point is not needed to rebuild the
  // ray.
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(glm::vec2(s)), hit));
  EXPECT_NEAR(glm::distance(hit.point, target), 0, 1e-3);
  // The normal must face up, although the plain cross product of the first triangle's edges, (v1 -
  // v0) x (v2 - v0), points along -y.
  EXPECT_NEAR(hit.normal.y, 1, 1e-4);
}

TEST_F(PhysicsTest, EachShapeAnswersItsSurfacePoint) {
  // One row gives a collider with its JSON parameters, the object's transform, a ray, and the
  // expected result. The point is left empty in rows that expect a miss and is not compared there.
  struct Case {
    const char* type;
    nlohmann::json params;
    glm::vec3 position, euler, scale;
    glm::vec3 from, dir;
    bool hits;
    glm::vec3 point;
  };
  // Expected points follow from the shapes. The box turned by 45 degrees shows an edge, half a
  // diagonal of sqrt(2) in front of its centre. A capsule's height includes its caps, so height 2
  // centred at y = 1 ends at y = 2. The capsule with direction 0 lies along x with a cap centre at
  // x = 1.5: at x = 1.8 the surface is sqrt(0.5² - 0.3²) = 0.4 in front, at z = 4.6.
  const Case cases[] = {
      {"BoxCollider", {{"size", {2, 2, 2}}}, {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true, {0, 0, 4}},
      {"BoxCollider", {{"size", {2, 2, 2}}}, {0, 0, 5}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true,
       {0, 0, 5 - std::sqrt(2.0f)}},
      {"BoxCollider", {{"size", {1, 1, 1}}}, {0, 0, 5}, {0, 0, 0}, {4, 1, 1}, {1.9f, 0, 0}, {0, 0, 1}, true,
       {1.9f, 0, 4.5f}},
      {"BoxCollider", {{"size", {1, 1, 1}}}, {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {0, 0, 1}, false, {}},
      {"SphereCollider", {{"radius", 1}}, {0, 0, 10}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true, {0, 0, 9}},
      {"SphereCollider", {{"radius", 1}}, {0, 0, 10}, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {0, 0, 1}, true, {0, 0, 8}},
      {"CapsuleCollider", {{"radius", 0.5}, {"height", 2}}, {0, 1, 5}, {0, 0, 0}, {1, 1, 1}, {0, 1.4f, 0}, {0, 0, 1},
       true, {0, 1.4f, 4.5f}},
      {"CapsuleCollider", {{"radius", 0.5}, {"height", 2}}, {0, 1, 5}, {0, 0, 0}, {1, 1, 1}, {0, 5, 5}, {0, -1, 0},
       true, {0, 2, 5}},
      {"CapsuleCollider", {{"radius", 0.2}, {"height", 2}}, {0, 1, 5}, {0, 0, 0}, {1, 1, 1}, {0.3f, 1, 0}, {0, 0, 1},
       false, {}},
      {"CapsuleCollider", {{"radius", 0.5}, {"height", 4}, {"direction", 0}}, {0, 0, 5}, {0, 0, 0}, {1, 1, 1},
       {1.8f, 0, 0}, {0, 0, 1}, true, {1.8f, 0, 4.6f}},
      {"MeshCollider", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {{0, 1, 2}}}}, {0, 0, 3},
       {0, 0, 0}, {1, 1, 1}, {0.2f, 0.2f, 0}, {0, 0, 1}, true, {0.2f, 0.2f, 3}},
      {"MeshCollider", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {{0, 1, 2}}}}, {0, 0, 3},
       {0, 0, 0}, {1, 1, 1}, {0.8f, 0.8f, 0}, {0, 0, 1}, false, {}},
  };
  for (const auto& k : cases) {
    auto* go = GameObject::Create(k.type);
    go->transform().setPosition(k.position);
    go->transform().setEulerAngles(k.euler);
    go->transform().setLocalScale(k.scale);
    ASSERT_NE(ComponentRegistry::Create(k.type, *go, k.params), nullptr);
    RaycastHit hit;
    const bool hits = Physics::Raycast(Ray{k.from, glm::normalize(k.dir)}, hit);
    EXPECT_EQ(hits, k.hits) << k.type << " " << k.params.dump();
    // The point is compared only if a hit was both expected and found; otherwise the mismatch is
    // already reported and the hit holds nothing useful.
    if (hits && k.hits) {
      EXPECT_NEAR(glm::distance(hit.point, k.point), 0, 1e-3) << k.type << " " << k.params.dump();
      EXPECT_EQ(hit.gameObject(), go);
    }
    // Many rows use the same place, so the old object must be gone before the next ray is cast.
    // The step lets the engine finish the frame after the destruction.
    GameObject::Destroy(go);
    engine.step(0.016);
  }
}

TEST_F(PhysicsTest, NearestHitWinsAtAnyDistanceAndSwitchedOffCollidersAreSkipped) {
  auto* far = GameObject::Create("Far");
  far->transform().setPosition({0, 0, 5000});
  far->AddComponent<SphereCollider>()->radius = 1;
  auto* near = GameObject::Create("Near");
  near->transform().setPosition({0, 0, 20});
  auto* nearBox = near->AddComponent<BoxCollider>();
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.gameObject(), near);
  // RaycastAll also reports the sphere hidden behind the box.
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 2u);
  EXPECT_FALSE(Physics::Raycast(ray, hit, 10)) << "within the given distance only";

  // Two separate switches are tried: disabling the collider component here, and deactivating the
  // whole object further down.
  nearBox->setEnabled(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.gameObject(), far);
  // The sphere's front is at 5000 - 1. The tolerance is wider than elsewhere because floats near
  // 5000 are about 0.0005 apart.
  EXPECT_NEAR(hit.distance, 4999, 1e-2);
  far->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  // A ray that starts inside a shape does not hit it.
  far->SetActive(true);
  // This differs from the 2D cast, where a ray starting inside a box hits it at distance 0.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 5000}, {0, 0, 1}}, hit));
}

TEST_F(PhysicsTest, SceneGroundBecomesAMeshCollider) {
  // The component in this scene carries no vertices, only "ground": true, and takes its mesh from
  // the scene's own ground section.
  engine.setSceneSource([](const std::string&, std::string& error) {
    return SceneDescription::Parse(R"({"name":"g",
      "ground":{"vertices":[[-5,0,-5],[5,0,-5],[5,0,5],[-5,0,5]],"triangles":[[0,1,2],[0,2,3]]},
      "objects":[{"name":"Ground","tag":"Ground","components":[{"type":"MeshCollider","ground":true}]}]})",
                                   error);
  });
  ASSERT_TRUE(engine.loadSceneNow("g"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{2, 3, 1}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0, 1e-5);
  EXPECT_FALSE(Physics::Raycast(Ray{{7, 3, 1}, {0, -1, 0}}, hit)) << "beyond the ground's edge";
}

// Appends each event with its object's name to a vector owned by the test. The handlers write
// through log without a check, so it must be set before the first event arrives.
class PointerLog : public Behaviour, public ColliderPointerHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnMouseEnter() override { log->push_back(name() + ".enter"); }
  void OnMouseExit() override { log->push_back(name() + ".exit"); }
  void OnMouseDown() override { log->push_back(name() + ".down"); }
  void OnMouseUp() override { log->push_back(name() + ".up"); }
};

TEST_F(PhysicsTest, PointerEntersPressesAndLeavesColliders) {
  Camera* cam = camera({0, 0, -10}, {0, 0, 0});
  std::vector<std::string> log;
  // Both objects share one log, so the order of events between them can be checked as well.
  auto add = [&](const char* name, glm::vec3 at) {
    auto* go = GameObject::Create(name);
    go->transform().setPosition(at);
    go->AddComponent<BoxCollider>();
    go->AddComponent<PointerLog>()->log = &log;
  };
  add("a", {-2, 0, 0});
  add("b", {2, 0, 0});
  const glm::vec2 overA(cam->WorldToScreenPoint({-2, 0, 0})), overB(cam->WorldToScreenPoint({2, 0, 0}));
  // The log is not cleared after this step, so the first expectation also shows that no event came
  // before any input.
  engine.step(0.016);
  // Press also places the pointer, which is why a single step yields the enter before the down.
  Input::Press(overA);
  engine.step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down"}));
  log.clear();
  Input::Move(overB);
  engine.step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.enter"}));
  log.clear();
  Input::Release(overB);
  engine.step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"a.up"})) << "the release goes where the press went";
  log.clear();
  Input::Move(Screen::size() * 0.5f);
  // The centre of the screen falls between the boxes, so this press adds no down event and only
  // the exit from b is logged.
  Input::PressMouse(Screen::size() * 0.5f);
  engine.step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"b.exit"}));
}

}  // namespace
}  // namespace lumivale::engine
