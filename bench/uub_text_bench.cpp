// Stripping the markup of a long public-chat line, next to a plain copy of the same text.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/ratio_main.h"
#include "core/web/jm.h"

namespace {

// A busy line of the room chat: user names, a coloured greeting and plain words, about 2 KB.
std::string longChatLine() {
  std::string line;
  for (int i = 0; i < 24; ++i) {
    const std::string id = std::to_string(2000100 + i);
    line += "[uv=" + id + "]玩家" + std::to_string(i) + "[/uv]对大家说：[cl=ff0000]晚上好[/cl]，一起去钓鱼吧 ";
  }
  return line;
}

void BM_AppendUUBText(benchmark::State& state) {
  const std::optional<std::string> line = longChatLine();
  for (auto _ : state) {
    auto shown = lumivale::JM::appendUUBText(line);
    benchmark::DoNotOptimize(shown);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line->size()));
}
BENCHMARK(BM_AppendUUBText);

void BM_PlainCopy(benchmark::State& state) {
  const std::optional<std::string> line = longChatLine();
  for (auto _ : state) {
    std::optional<std::string> copy = line;
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line->size()));
}
BENCHMARK(BM_PlainCopy);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_AppendUUBText", "BM_PlainCopy"}});
}
