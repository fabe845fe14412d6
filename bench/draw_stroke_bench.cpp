// A stroke drawn point by point with smoothing, beside appending the same points to a plain list:
// strokes of 100, 1,000 and 10,000 points. The per-point ratio stays flat as the stroke grows
// when adding a point costs the same however long the stroke already is.

#include <cmath>
#include <vector>

#include "bench/ratio_main.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "games/draw/drawing_kit.h"

namespace {

using lumivale::Tracewood::SketchAndFill::Logic::Line;

std::vector<glm::vec3> path(int n) {
  std::vector<glm::vec3> points;
  points.reserve(static_cast<size_t>(n));
  // A wandering stroke: each step 0.06 along a slowly turning heading.
  glm::vec3 at(0);
  for (int i = 0; i < n; ++i) {
    const float heading = 0.05f * static_cast<float>(i) + std::sin(0.013f * static_cast<float>(i)) * 3;
    at += glm::vec3(std::cos(heading), std::sin(heading), 0) * 0.06f;
    points.push_back(at);
  }
  return points;
}

void BM_StrokeSmoothed(benchmark::State& state) {
  lumivale::engine::Engine engine;
  const auto points = path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto* go = lumivale::engine::GameObject::Create("Line");
    auto* renderer = go->AddComponent<lumivale::engine::LineRenderer>();
    auto* line = go->AddComponent<Line>();
    state.ResumeTiming();
    for (const auto& p : points) line->AddPoint(p);
    benchmark::DoNotOptimize(renderer->positionCount());
    state.PauseTiming();
    lumivale::engine::GameObject::Destroy(go);
    engine.step(1.0 / 60);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrokeSmoothed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainList(benchmark::State& state) {
  const auto points = path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<glm::vec3> list;
    for (const auto& p : points) list.push_back(p);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_StrokeSmoothed/100", "BM_PlainList/100"},
                                         {"BM_StrokeSmoothed/1000", "BM_PlainList/1000"},
                                         {"BM_StrokeSmoothed/10000", "BM_PlainList/10000"},
                                         {"BM_StrokeSmoothed/10000", "BM_StrokeSmoothed/1000"},
                                         {"BM_StrokeSmoothed/1000", "BM_StrokeSmoothed/100"}});
}
