/*
 * Runs agents over small flat grounds and checks where they go, how long they take and how they
 * avoid each other. A test first builds the mesh, from square() or a loaded scene, then adds
 * agents, gives them destinations and steps the engine until they arrive or a time limit ends the
 * run. Avoidance is judged by values gathered along the way, the closest approach and the sideways
 * stray, since the end positions alone would not show it. Tests that repeat with other settings
 * destroy their objects and step once before the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/nav_mesh.h"
#include "engine/nav_mesh_agent.h"

namespace lumivale::engine {
namespace {

// A flat square with its centre at `at` and sides of 2 * half. Both triangles wind so that their
// normals point up, toward +y.
GroundDescription square(float half, glm::vec3 at = {0, 0, 0}) {
  GroundDescription g;
  g.vertices = {at + glm::vec3(-half, 0, -half), at + glm::vec3(half, 0, -half), at + glm::vec3(half, 0, half),
                at + glm::vec3(-half, 0, half)};
  g.triangles = {{0, 2, 1}, {0, 3, 2}};
  return g;
}

class NavigationTest : public ::testing::Test {
 protected:
  NavMeshAgent* agent(const char* name, glm::vec3 at, float speed = 3.5f) {
    auto* go = GameObject::Create(name);
    // The position is set before the component is added because the agent joins the crowd where
    // its object stands.
    go->transform().setPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = speed;
    return a;
  }
  // A path still being planned counts as not arrived, whatever the remaining distance says at that
  // moment.
  static bool arrived(const NavMeshAgent* a) { return !a->pathPending() && a->remainingDistance() <= 0; }
  Engine engine;
};

TEST_F(NavigationTest, AgentWalksTenMetresInTheTimeItsSpeedAndAccelerationGive) {
  ASSERT_TRUE(NavMesh::Build(square(20)));
  NavMeshAgent* a = agent("walker", {-5, 0, 0}, 2.3f);
  a->acceleration = 8;
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  EXPECT_TRUE(a->pathPending()) << "planned in the crowd's next step";
  const double start = engine.time();
  engine.step(1.0 / 60);
  EXPECT_FALSE(a->pathPending());
  // One step at up to 2.3 m/s covers less than 0.04 m, so nearly the whole 10 m must be left.
  EXPECT_NEAR(a->remainingDistance(), 10, 0.1);
  ASSERT_TRUE(engine.runUntil([&] { return arrived(a); }, 10));
  const double took = engine.time() - start;
  // The time at full speed all the way: 10 / 2.3 is about 4.35 s, which no real run can beat.
  const double ideal = 10 / 2.3;
  EXPECT_GE(took, ideal);
  // Speeding up to 2.3 m/s at 8 m/s² takes about 0.29 s and covers half the distance full speed
  // would, losing 0.14 s; braking loses the same. With 0.1 s to spare the limit is about 4.74 s.
  EXPECT_LE(took, ideal + 2.3 / 8 + 0.1) << "no crawl at the end";
  const glm::vec3 p = a->transform().position();
  EXPECT_NEAR(p.x, 5, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3) << "on the ground, not a voxel above it";
  EXPECT_NEAR(p.z, 0, 1e-3);
  EXPECT_EQ(a->remainingDistance(), 0);
  EXPECT_FALSE(a->hasPath());
  EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1) << "turned toward +x";
  // It stays there.
  engine.advance(1);
  // Compares with the point of arrival a second later, so drifting or trembling after the end
  // would show.
  EXPECT_NEAR(glm::distance(a->transform().position(), p), 0, 1e-3);
}

TEST_F(NavigationTest, StoppingDistanceStopsShortOfTheEnd) {
  ASSERT_TRUE(NavMesh::Build(square(20)));
  NavMeshAgent* a = agent("walker", {0, 0, 0});
  a->stoppingDistance = 1.5f;
  ASSERT_TRUE(a->SetDestination({0, 0, 8}));
  // arrived() would not do here: the agent halts with distance left, so the end is known by the
  // path being dropped.
  ASSERT_TRUE(engine.runUntil([&] { return !a->pathPending() && !a->hasPath(); }, 10));
  EXPECT_LE(a->remainingDistance(), 1.5f);
  // The lower limit shows that the agent really halted early and did not just run on to the point.
  EXPECT_GT(a->remainingDistance(), 0.5f);
}

// The less important agent (larger number) strays further from its straight line.
TEST_F(NavigationTest, CrossingAgentsGiveWayByPriority) {
  struct Case {
    int east, north;
  };
  // The same crossing with the priorities swapped, so that a fixed preference for one direction
  // cannot pass both rounds.
  for (Case k : {Case{1, 99}, Case{99, 1}}) {
    ASSERT_TRUE(NavMesh::Build(square(20)));
    // Both start 6 m from the origin at the same speed, so on straight lines they would reach it
    // together.
    NavMeshAgent* e = agent("east", {-6, 0, 0}, 2);
    NavMeshAgent* n = agent("north", {0, 0, -6}, 2);
    e->setAvoidancePriority(k.east);
    n->setAvoidancePriority(k.north);
    e->SetDestination({6, 0, 0});
    n->SetDestination({0, 0, 6});
    float strayE = 0, strayN = 0, closest = 100;
    engine.runUntil(
        [&] {
          // East walks along z = 0 and north along x = 0, so the other coordinate is the distance
          // from the straight line.
          strayE = std::max(strayE, std::fabs(e->transform().position().z));
          strayN = std::max(strayN, std::fabs(n->transform().position().x));
          closest = std::min(closest, glm::distance(e->transform().position(), n->transform().position()));
          return arrived(e) && arrived(n);
        },
        20);
    EXPECT_TRUE(arrived(e) && arrived(n));
    EXPECT_GT(closest, 0.6f) << "they steered around each other";
    if (k.east < k.north)
      EXPECT_LT(strayE, strayN) << "east has priority";
    else
      EXPECT_LT(strayN, strayE) << "north has priority";
    GameObject::Destroy(&e->gameObject());
    GameObject::Destroy(&n->gameObject());
    // After this step the destroyed agents are out of the crowd and cannot get in the way of the
    // next round.
    engine.step(1.0 / 60);
  }
}

// Two walkers meet head-on beside a queue of forty standing by, just out of their reach: however
// many stand near, each walker still sees the other and steers round it.
TEST_F(NavigationTest, WalkersBesideACrowdStillSeeEachOther) {
  ASSERT_TRUE(NavMesh::Build(square(20)));
  for (int i = 0; i < 40; ++i) {
    auto* go = GameObject::Create("standing");
    // The queue runs from x = -6 to 5.7 along z = -2, beside the walkers' whole way and 3 m from
    // their lines.
    go->transform().setPosition({-6 + 0.3f * static_cast<float>(i), 0, -2});
    go->AddComponent<NavMeshObstacle>()->radius = 0.3f;
  }
  NavMeshAgent* x = agent("east", {-6, 0, 1}, 2);
  // The two lines are only 0.1 m apart, so walkers that did not steer would pass far closer than
  // the 0.5 m demanded below.
  NavMeshAgent* y = agent("west", {6, 0, 1.1f}, 2);
  for (NavMeshAgent* a : {x, y}) a->radius = 0.3f;
  x->SetDestination({6, 0, 1});
  y->SetDestination({-6, 0, 1.1f});
  float closest = 100;
  engine.runUntil(
      [&] {
        closest = std::min(closest, glm::distance(x->transform().position(), y->transform().position()));
        return arrived(x) && arrived(y);
      },
      20);
  EXPECT_TRUE(arrived(x) && arrived(y));
  EXPECT_GT(closest, 0.5f) << "they walked through each other";
}

// Agents with the near lookout (other players' avatars) still give way by priority and still step
// round each other head-on, walking and running; they weigh fewer of the others around them.
TEST_F(NavigationTest, NearLookoutAgentsGiveWayInTime) {
  for (float speed : {2.3f, 5.0f}) {
    ASSERT_TRUE(NavMesh::Build(square(20)));
    NavMeshAgent* e = agent("east", {-8, 0, 0}, speed);
    // East and west meet almost head-on, 0.05 m apart, while north crosses at the origin. All have
    // 8 m to the middle, so the three come together there.
    NavMeshAgent* w = agent("west", {8, 0, 0.05f}, speed);
    NavMeshAgent* n = agent("north", {0, 0, -8}, speed);
    for (NavMeshAgent* a : {e, w, n}) {
      a->radius = 0.3f;
      a->lookout = NavMeshAgent::Lookout::Near;
    }
    e->setAvoidancePriority(1);
    w->setAvoidancePriority(99);
    n->setAvoidancePriority(99);
    e->SetDestination({8, 0, 0});
    w->SetDestination({-8, 0, 0.05f});
    n->SetDestination({0, 0, 8});
    float closest = 100, strayE = 0, strayW = 0;
    engine.runUntil(
        [&] {
          const glm::vec3 pe = e->transform().position(), pw = w->transform().position(), pn = n->transform().position();
          // The smallest gap over all three pairs, so no two of them may come too close.
          closest = std::min({closest, glm::distance(pe, pw), glm::distance(pe, pn), glm::distance(pw, pn)});
          strayE = std::max(strayE, std::fabs(pe.z));
          // West's own line lies at z = 0.05, so that small offset is part of its stray.
          strayW = std::max(strayW, std::fabs(pw.z));
          return arrived(e) && arrived(w) && arrived(n);
        },
        20);
    EXPECT_TRUE(arrived(e) && arrived(w) && arrived(n)) << speed;
    EXPECT_GT(closest, 0.5f) << speed;
    EXPECT_LT(strayE, strayW) << "east has priority at " << speed;
    for (NavMeshAgent* a : {e, w, n}) GameObject::Destroy(&a->gameObject());
    engine.step(1.0 / 60);
  }
}

TEST_F(NavigationTest, ACrowdLargerThanItsFirstRoomGrowsAndItsWalkersGoOn) {
  ASSERT_TRUE(NavMesh::Build(square(40)));
  // Walkers under way while the crowd grows under them, then many more standing and leaving.
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < 10; ++i) {
    // Ten walkers 6 m apart, from x = -30 to 24, each going straight ahead for 60 m.
    walkers.push_back(agent("w", {-30.0f + 6 * static_cast<float>(i), 0, -30}));
    ASSERT_TRUE(walkers.back()->SetDestination({-30.0f + 6 * static_cast<float>(i), 0, 30}));
  }
  // Half a second gets the walkers moving, so the crowd grows while they have paths that must
  // survive it.
  engine.advance(0.5);
  std::vector<NavMeshAgent*> standing;
  // Three times the first room, placed in rows of 38, 2 m apart, from z = 33 on. That is 3 m past
  // the walkers' goals, so the standing agents do not block them.
  for (int i = 0; i < NavMesh::kFirstAgents * 3; ++i)
    standing.push_back(agent("s", {-38.0f + static_cast<float>(i % 38) * 2, 0, 33.0f + static_cast<float>(i / 38) * 1.5f}));
  EXPECT_EQ(NavMesh::agentCount(), NavMesh::kFirstAgents * 3 + 10);
  for (auto* s : standing) EXPECT_TRUE(s->isOnNavMesh());
  // Destroys every second one, starting with the first. These pointers must not be used after the
  // next step.
  for (size_t i = 0; i < standing.size(); i += 2) GameObject::Destroy(&standing[i]->gameObject());
  engine.step(1.0 / 60);
  // If the number standing is odd, one more than half leaves, which matches the integer division
  // rounding down.
  EXPECT_EQ(NavMesh::agentCount(), NavMesh::kFirstAgents * 3 / 2 + 10);
  ASSERT_TRUE(engine.runUntil([&] { return std::all_of(walkers.begin(), walkers.end(), arrived); }, 40));
  for (size_t i = 0; i < walkers.size(); ++i)
    EXPECT_LT(glm::distance(walkers[i]->transform().position(), glm::vec3(-30.0f + 6 * static_cast<float>(i), 0, 30)), 0.3f)
        << i;
}

TEST_F(NavigationTest, UnreachablePointEndsAtTheNearestReachableOne) {
  GroundDescription g = square(3);
  // This island spans x from 17 to 23 and the first ground ends at x = 3, so 14 m without ground
  // lie between them.
  const GroundDescription island = square(3, {20, 0, 0});
  for (auto v : island.vertices) g.vertices.push_back(v);
  // The first square has four vertices, so the island's triangle 0, 2, 1 becomes 4, 6, 5.
  for (auto t : island.triangles) g.triangles.push_back(t + glm::ivec3(4));
  ASSERT_TRUE(NavMesh::Build(g));
  NavMeshAgent* a = agent("walker", {0, 0, 0});
  // On the other island, 8 m from this one's east edge.
  ASSERT_TRUE(a->SetDestination({18, 0, 0}));
  // The destination was accepted although it cannot be reached: the path leads to the nearest
  // reachable point, and getting there counts as arriving.
  ASSERT_TRUE(engine.runUntil([&] { return arrived(a); }, 10));
  const glm::vec3 p = a->transform().position();
  // The walkable area ends kBuildRadius inside the edge of the ground.
  EXPECT_NEAR(p.x, 3 - NavMesh::kBuildRadius, 0.2) << "at this island's edge, nearest to the point";
  EXPECT_NEAR(p.z, 0, 0.2);
  // This point is 97 m past the edge, and here the call itself refuses.
  EXPECT_FALSE(a->SetDestination({0, 0, 100})) << "nothing reachable near it";
}

TEST_F(NavigationTest, AgentsSteerAroundAnEnabledObstacleOnly) {
  // The round with the obstacle disabled is the control: it shows that the detour in the first
  // round comes from the obstacle and not from the path.
  for (bool enabled : {true, false}) {
    ASSERT_TRUE(NavMesh::Build(square(20)));
    auto* block = GameObject::Create("block");
    auto* o = block->AddComponent<NavMeshObstacle>();
    o->radius = 0.8f;
    o->setEnabled(enabled);
    NavMeshAgent* a = agent("walker", {0, 0, -6}, 2);
    a->SetDestination({0, 0, 6});
    float closest = 100;
    engine.runUntil(
        [&] {
          // Distance on the ground from the origin, where the obstacle stands; height is left out.
          closest = std::min(closest, glm::length(glm::vec2(a->transform().position().x, a->transform().position().z)));
          return arrived(a);
        },
        20);
    EXPECT_TRUE(arrived(a));
    // Enabled, the agent's centre must stay outside the 0.8 m radius. Disabled, it must walk
    // nearly through the middle.
    if (enabled)
      EXPECT_GT(closest, 0.8f);
    else
      EXPECT_LT(closest, 0.1f);
    EXPECT_EQ(block->transform().position(), glm::vec3(0.0f)) << "an obstacle is not pushed";
    GameObject::Destroy(block);
    GameObject::Destroy(&a->gameObject());
    engine.step(1.0 / 60);
  }
}

TEST_F(NavigationTest, UpdatingFlagsAndDisabledAgents) {
  ASSERT_TRUE(NavMesh::Build(square(20)));
  NavMeshAgent* a = agent("walker", {0, 0, 0});
  // Separates the agent from its object: the simulated position moves on while the transform is
  // left alone.
  a->updatePosition = false;
  a->SetDestination({0, 0, 5});
  engine.advance(1);
  EXPECT_EQ(a->transform().position(), glm::vec3(0.0f)) << "the object stays";
  EXPECT_GT(a->nextPosition().z, 1.0f) << "the agent goes on";
  a->setEnabled(false);
  EXPECT_FALSE(a->SetDestination({0, 0, 5}));
  // Disabling takes the agent out of the crowd at once, without a step in between.
  EXPECT_EQ(NavMesh::agentCount(), 0);
  a->updatePosition = true;
  a->setEnabled(true);
  EXPECT_EQ(NavMesh::agentCount(), 1);
  // The agent had walked more than a metre ahead, and that position is dropped: the object never
  // left the origin, so the agent starts there again.
  EXPECT_NEAR(a->nextPosition().z, 0, 1e-3) << "rejoins where its object is";
  // A seat or a teleport moves the object: the agent follows it.
  a->transform().setPosition({4, 0, 4});
  // The new position is taken up in the next step, so nextPosition() is read only after it.
  engine.step(1.0 / 60);
  EXPECT_NEAR(glm::distance(a->nextPosition(), glm::vec3(4, 0, 4)), 0, 0.05);
}

TEST_F(NavigationTest, SceneLoadBuildsTheMeshFromItsGround) {
  // Answers by name: "bare" has no ground at all, and any other name gives the scene with ground
  // and one agent.
  engine.setSceneSource([](const std::string& name, std::string& error) {
    if (name == "bare") return SceneDescription::Parse(R"({"name":"bare"})", error);
    // These triangles wind the other way round from those of square(), and the mesh must be built
    // from them all the same.
    return SceneDescription::Parse(R"({"name":"g",
      "ground":{"vertices":[[-5,0,-5],[5,0,-5],[5,0,5],[-5,0,5]],"triangles":[[0,1,2],[0,2,3]]},
      "objects":[{"name":"npc","position":[-3,0,-3],
                  "components":[{"type":"NavMeshAgent","speed":2.3,"avoidancePriority":7}]}]})",
                                   error);
  });
  ASSERT_TRUE(engine.loadSceneNow("g"));
  EXPECT_TRUE(NavMesh::hasMesh());
  auto* npc = GameObject::Find("npc")->GetComponent<NavMeshAgent>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->speed, 2.3f);
  EXPECT_EQ(npc->avoidancePriority(), 7);
  // The agent comes from the same scene as the ground, so loading has to leave it standing on the
  // finished mesh.
  EXPECT_TRUE(npc->isOnNavMesh());
  std::vector<glm::vec3> corners;
  EXPECT_TRUE(NavMesh::CalculatePath({-3, 0, -3}, {3, 0, 3}, corners));
  ASSERT_FALSE(corners.empty());
  // The last corner is the target itself, as the point lies well inside the 10 m square.
  EXPECT_NEAR(glm::distance(corners.back(), glm::vec3(3, 0, 3)), 0, 0.05);
  ASSERT_TRUE(engine.loadSceneNow("bare"));
  // Loading a scene without ground must also remove the mesh of the scene before it.
  EXPECT_FALSE(NavMesh::hasMesh());
}

}  // namespace
}  // namespace lumivale::engine
