// Building one dressed avatar from eight elements of the packaged set: the base copied, each
// element's object copied with its own material copies, the parts merged into one skinned mesh and
// every bone found by name in the base's skeleton. Next to it, in the same run: copying the same
// vertex data (the eight element meshes, every array) and the merge alone. Before the timings the
// program prints what one avatar holds in memory once its temporary element copies are gone.

#include <jemalloc/jemalloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/services/client_settings.h"
#include "bench/ratio_main.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/skinned_mesh_renderer.h"
#include "scene/avatars/character_generator.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

constexpr double kFrame = 1.0 / 60;
const char* const kWorn[] = {"hair", "top", "bottom", "shoes", "hat", "gloves", "glasses"};

// The packaged set loaded, a boy configured with the body and seven worn items, and the element
// meshes the merge reads.
struct Rig {
  engine::Engine engine;
  std::unique_ptr<CharacterGenerator> generator;
  std::vector<std::shared_ptr<const engine::Mesh>> elementMeshes;
  std::string error;

  Rig() {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    testing::resetClientStatics();
    engine::Application::setStreamingAssetsPath(ClientSettings::defaultBundlesFolder());
    if (!engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 5)) {
      error = "the avatar element database did not load from " + ClientSettings::defaultBundlesFolder();
      return;
    }
    generator = CharacterGenerator::CreateWithCharacterBySex("boy");
    for (const char* category : kWorn) generator->addConfig("boy", category);
    if (generator->currentConfiguration.size() != 8) {
      error = "the packaged set lacks some of the eight elements";
      return;
    }
    if (!engine.runUntil([&] { return generator->ConfigReady(); }, 5)) {
      error = "the elements did not load";
      return;
    }
    for (auto& [category, element] : generator->currentConfiguration) {
      engine::SkinnedMeshRenderer* r = element->GetSkinnedMeshRenderer();
      if (!r || !r->sharedMesh) {
        error = "element " + element->name + " has no mesh";
        return;
      }
      elementMeshes.push_back(r->sharedMesh);
      engine::GameObject::Destroy(&r->gameObject());
    }
    engine.step(kFrame);
  }
  ~Rig() {
    generator.reset();
    testing::resetClientStatics();
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_BuildAvatarOfEightElements(benchmark::State& state) {
  Rig& r = rig();
  if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
  size_t subMeshes = 0;
  for (auto _ : state) {
    engine::GameObject* avatar = r.generator->Generate(glm::vec3(1, 0, 2), glm::quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(avatar);
    state.PauseTiming();
    subMeshes = static_cast<size_t>(avatar->GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh->subMeshCount());
    engine::GameObject::Destroy(avatar);
    r.engine.step(kFrame);  // the avatar and its element copies go at the frame's end
    state.ResumeTiming();
  }
  state.counters["sub_meshes"] = static_cast<double>(subMeshes);
}
BENCHMARK(BM_BuildAvatarOfEightElements);

void BM_MergeOfTheEightMeshes(benchmark::State& state) {
  Rig& r = rig();
  if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
  std::vector<engine::Mesh::CombineInstance> parts;
  for (const auto& m : r.elementMeshes)
    for (int s = 0; s < m->subMeshCount(); ++s) parts.push_back({m, s});
  for (auto _ : state) {
    auto merged = engine::Mesh::Create("boy");
    merged->CombineMeshes(parts);
    benchmark::DoNotOptimize(merged.get());
  }
}
BENCHMARK(BM_MergeOfTheEightMeshes);

// The baseline: the same vertex data copied as it is, array by array.
void BM_CopyTheEightMeshes(benchmark::State& state) {
  Rig& r = rig();
  if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
  size_t bytes = 0;
  for (const auto& m : r.elementMeshes) bytes += m->memoryBytes();
  for (auto _ : state) {
    std::vector<engine::Mesh> copies;
    copies.reserve(r.elementMeshes.size());
    for (const auto& m : r.elementMeshes) copies.push_back(*m);
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyTheEightMeshes);

// Bytes the program holds on the heap. The benchmarks allocate with jemalloc, which glibc's
// mallinfo does not see; its statistics are refreshed by advancing the epoch.
size_t heapBytes() {
  uint64_t epoch = 1;
  size_t size = sizeof(epoch);
  mallctl("epoch", &epoch, &size, &epoch, size);
  size_t allocated = 0;
  size = sizeof(allocated);
  if (mallctl("stats.allocated", &allocated, &size, nullptr, 0) != 0) return 0;
  return allocated;
}

// Heap bytes that stay with each of `count` avatars once the frame has freed the element copies,
// beside what their renderers hold (the merged mesh and the material copies).
void printMemoryPerAvatar(int count) {
  Rig& r = rig();
  if (!r.error.empty()) {
    std::printf("memory per avatar: not measured (%s)\n", r.error.c_str());
    return;
  }
  r.engine.step(kFrame);
  const size_t before = heapBytes();
  std::vector<engine::GameObject*> avatars;
  for (int i = 0; i < count; ++i) avatars.push_back(r.generator->Generate(glm::vec3(i, 0, 0), glm::quat(1, 0, 0, 0)));
  r.engine.step(kFrame);
  const size_t after = heapBytes();
  size_t renderer = 0, objects = 0;
  for (engine::GameObject* a : avatars) {
    renderer += a->GetComponent<engine::SkinnedMeshRenderer>()->ownedMemoryBytes();
    std::vector<engine::Transform*> transforms;
    a->GetComponentsInChildren(transforms, true);
    objects += transforms.size();
  }
  std::printf("memory per avatar (eight elements, %d avatars): %zu bytes on the heap, of which the renderer's merged "
              "mesh and material copies %zu bytes; %zu objects each\n",
              count, (after - before) / static_cast<size_t>(count), renderer / static_cast<size_t>(count),
              objects / static_cast<size_t>(count));
  for (engine::GameObject* a : avatars) engine::GameObject::Destroy(a);
  r.engine.step(kFrame);
}

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  lumivale::printMemoryPerAvatar(100);
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_BuildAvatarOfEightElements", "BM_CopyTheEightMeshes"},
                                         {"BM_MergeOfTheEightMeshes", "BM_CopyTheEightMeshes"}});
}
