// One frame of a scene where 500 avatars walk: 500 navigation agents of the crowd, each sent to the
// mirrored point across a 100 x 100 ground and back again as it arrives (so they cross and steer
// around each other), next to 500 objects moved in straight lines by a behaviour of their own in
// the same engine frame (the plain baseline).

#include <cmath>
#include <vector>

#include "bench/ratio_main.h"
#include "engine/component.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/nav_mesh.h"
#include "engine/nav_mesh_agent.h"
#include "engine/scene_description.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace lumivale {
namespace {

constexpr int kWalkers = 500;
constexpr float kHalf = 50;
constexpr float kSpeed = 2.3f;

// Where walker i starts: rings of points around the centre, so the mirrored goals cross the middle.
glm::vec3 startOf(int i) {
  const float a = static_cast<float>(i) * 2.399963f;  // golden angle
  const float r = 6 + 40 * std::sqrt(static_cast<float>(i) / kWalkers);
  return {r * std::cos(a), 0, r * std::sin(a)};
}

class Wanderer : public engine::Behaviour {
 public:
  glm::vec3 a{0.0f}, b{0.0f};
  bool toB = true;
  int arrivals = 0;

 protected:
  void Update() override {
    engine::NavMeshAgent* agent = gameObject().GetComponent<engine::NavMeshAgent>();
    if (agent->pathPending() || agent->remainingDistance() > 0) return;
    ++arrivals;
    toB = !toB;
    agent->SetDestination(toB ? b : a);
  }
};

class StraightWalker : public engine::Behaviour {
 public:
  glm::vec3 a{0.0f}, b{0.0f};
  bool toB = true;

 protected:
  void Update() override {
    engine::Transform& t = transform();
    const glm::vec3 goal = toB ? b : a;
    const glm::vec3 to = goal - t.position();
    const float d = glm::length(to), step = kSpeed * static_cast<float>(engine::Time::deltaTime());
    if (d <= step) {
      t.setPosition(goal);
      toB = !toB;
      return;
    }
    t.setPosition(t.position() + to / d * step);
    t.LookAt(goal);
  }
};

engine::GroundDescription field() {
  engine::GroundDescription g;
  g.vertices = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
  g.triangles = {{0, 2, 1}, {0, 3, 2}};
  return g;
}

void BM_CrowdAgentsFrame(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  engine::Engine engine;
  if (!engine::NavMesh::Build(field())) {
    state.SkipWithError("no navigation mesh");
    return;
  }
  std::vector<Wanderer*> walkers;
  for (int i = 0; i < kWalkers; ++i) {
    auto* go = engine::GameObject::Create("walker");
    go->transform().setPosition(startOf(i));
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->speed = kSpeed;
    agent->radius = 0.3f;
    agent->setAvoidancePriority(1 + i % 99);
    auto* w = go->AddComponent<Wanderer>();
    w->a = startOf(i);
    w->b = -startOf(i);
    agent->SetDestination(w->b);
    walkers.push_back(w);
  }
  // Under way before measuring: paths planned, the crowd moving.
  engine.advance(2);
  for (auto _ : state) engine.step(1.0 / 60);
  if (engine::NavMesh::agentCount() != kWalkers) state.SkipWithError("agents left the crowd");
  int arrivals = 0;
  for (auto* w : walkers) arrivals += w->arrivals;
  state.counters["arrivals"] = arrivals;
}
BENCHMARK(BM_CrowdAgentsFrame)->Unit(benchmark::kMicrosecond);

void BM_StraightLinesFrame(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  engine::Engine engine;
  for (int i = 0; i < kWalkers; ++i) {
    auto* go = engine::GameObject::Create("walker");
    go->transform().setPosition(startOf(i));
    auto* w = go->AddComponent<StraightWalker>();
    w->a = startOf(i);
    w->b = -startOf(i);
  }
  engine.advance(2);
  for (auto _ : state) engine.step(1.0 / 60);
}
BENCHMARK(BM_StraightLinesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_CrowdAgentsFrame", "BM_StraightLinesFrame"}});
}
