// Taking the chat markup out of a loudspeaker text, against copying the text: marked-up text and
// an opening tag with a long tail of "/" (which a backtracking pattern cannot finish), at 1, 10
// and 100 KB.

#include <string>

#include "bench/ratio_main.h"
#include "social/horn/horn_markup.h"

namespace {

// Repeats the four pieces in turn until the text is long enough, then cuts it to exactly the asked
// size. The cut counts bytes, so it may fall inside a tag or a multi-byte character.
std::string markedUp(size_t bytes) {
  const std::string pieces[] = {"[uv=123]Ann[/uv] says hi to ", "[cl=ff0000]红色[/cl] and ", "plain words here, ",
                                "[uv=5]Bo[/uv]! "};
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) text += pieces[i % 4];
  text.resize(bytes);
  return text;
}

// The opening "[uv=" takes 4 bytes, so 1024 gives 1020 slashes and an exact total. The size must
// be at least 4, as the unsigned subtraction would wrap below that.
std::string slashes(size_t bytes) { return "[uv=" + std::string(bytes - 4, '/'); }

std::string textOf(int kind, size_t bytes) { return kind == 0 ? markedUp(bytes) : slashes(bytes); }

// The first argument picks the text (0 marked up, 1 slashes), the second its size in KB. The text
// is built before the loop, so only the filtering is timed.
void BM_Filter(benchmark::State& state) {
  const std::string text = textOf(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)) * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(lumivale::HornMarkup::filterContent(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Copy(benchmark::State& state) {
  const std::string text = textOf(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)) * 1024);
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Filter)->ArgsProduct({{0, 1}, {1, 10, 100}});
BENCHMARK(BM_Copy)->ArgsProduct({{0, 1}, {1, 10, 100}});

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* kind : {"0", "1"})
    for (const char* kb : {"1", "10", "100"})
      pairs.emplace_back(std::string("BM_Filter/") + kind + "/" + kb, std::string("BM_Copy/") + kind + "/" + kb);
  // The same text at 100 times the size: linear filtering gives a ratio near 100, quadratic near
  // 10,000.
  pairs.emplace_back("BM_Filter/0/100", "BM_Filter/0/1");
  pairs.emplace_back("BM_Filter/1/100", "BM_Filter/1/1");
  return lumivale::bench::runWithRatios(argc, argv, pairs);
}
