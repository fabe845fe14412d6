// The download cache's own cost: naming a copy (the URL's 64-bit number) next to a plain string
// hash, and a cache hit (request, read of the copy, decoded picture) next to reading and decoding
// the same file directly.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "bench/ratio_main.h"
#include "core/web/web_network_manager.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/image_codec.h"

namespace {

using namespace lumivale;
namespace fs = std::filesystem;

// Only hashed, never requested. Both hash benchmarks read this same string, so their ratio
// compares the functions and not the input length.
const std::string kUrl = "http://127.0.0.1/resources/item_user/4/123456/123456789.css";

void BM_GetInt64HashCode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WebNetworkManager::GetInt64HashCode(kUrl));
}
BENCHMARK(BM_GetInt64HashCode);

void BM_StdStringHash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::hash<std::string_view>{}(kUrl));
}
BENCHMARK(BM_StdStringHash);

struct CacheFolder {
  // The process id in the folder name keeps two runs at the same time apart. Creating "source"
  // also creates the root above it, which must exist before the picture is written, since an
  // output stream makes no folders.
  CacheFolder() : root(fs::temp_directory_path() / ("lumivale_cache_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(root / "source");
    engine::Application::setPersistentDataPath((root / "cache").string());
    // Four bytes a pixel give 64 * 64 * 4 = 16,384 bytes, all 128. Such a flat picture packs into
    // a small PNG.
    platform::Image image{64, 64, std::vector<uint8_t>(64 * 64 * 4, 128)};
    const auto png = platform::encodePng(image).value();
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a benchmark opens it.
    std::ofstream(picture(), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  ~CacheFolder() { fs::remove_all(root); }
  fs::path picture() const { return root / "source" / "item.css"; }
  fs::path root;
};

void BM_CacheHitToPicture(benchmark::State& state) {
  CacheFolder folder;
  engine::LogCapture quiet;
  engine::Engine engine;
  const std::string url = "file://" + folder.picture().string();
  // A request advances only while the engine steps, so the measured cost of a hit includes the
  // frames it takes to finish.
  auto load = [&] {
    auto handle = WebNetworkManager::Instance()->GetCachedWWW(url, std::nullopt);
    while (!handle->isDone()) engine.step(1.0 / 60);
    return handle;
  };
  load();  // the first request makes the copy
  for (auto _ : state) {
    auto handle = load();
    // A result counts as a hit only if its URL lies under this run's cache folder and it carries a
    // picture.
    if (!handle->url().starts_with("file://" + (folder.root / "cache").string()) || !handle->texture())
      state.SkipWithError("not served from the cache");
    quiet.clear();
  }
}
BENCHMARK(BM_CacheHitToPicture);

void BM_ReadAndDecodeFile(benchmark::State& state) {
  CacheFolder folder;
  for (auto _ : state) {
    std::ifstream in(folder.picture(), std::ios::binary);
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = platform::decodeImage(bytes);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ReadAndDecodeFile);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_GetInt64HashCode", "BM_StdStringHash"}, {"BM_CacheHitToPicture", "BM_ReadAndDecodeFile"}});
}
