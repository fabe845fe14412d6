// Stripping the markup of a long public-chat line, next to a plain copy of the same text and next
// to a one-pass copy that only skips the tags (no matching of opening and closing tags).

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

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

// Copies the line once, leaving out every "[xx=...]" and "[/xx]" of the six codes.
std::string skipTags(const std::string& in) {
  static constexpr std::string_view kCodes[] = {"uv", "sc", "ig", "sg", "tp", "cl"};
  auto isCode = [](std::string_view two) {
    for (auto c : kCodes)
      if (two == c) return true;
    return false;
  };
  std::string out;
  out.reserve(in.size());
  const std::string_view s(in);
  size_t from = 0;
  for (size_t at = s.find('['); at != std::string_view::npos; at = s.find('[', at + 1)) {
    size_t end = std::string_view::npos;
    if (at + 5 <= s.size() && s[at + 1] == '/' && isCode(s.substr(at + 2, 2)) && s[at + 4] == ']') {
      end = at + 5;
    } else if (at + 6 <= s.size() && isCode(s.substr(at + 1, 2)) && s[at + 3] == '=') {
      const size_t close = s.find(']', at + 4);
      if (close != std::string_view::npos) end = close + 1;
    }
    if (end == std::string_view::npos) continue;
    out.append(s.substr(from, at - from));
    from = end;
    at = end - 1;
  }
  out.append(s.substr(from));
  return out;
}

void BM_OnePassTagSkip(benchmark::State& state) {
  const std::optional<std::string> line = longChatLine();
  for (auto _ : state) {
    std::optional<std::string> shown = skipTags(*line);
    benchmark::DoNotOptimize(shown);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line->size()));
}
BENCHMARK(BM_OnePassTagSkip);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_AppendUUBText", "BM_OnePassTagSkip"}, {"BM_AppendUUBText", "BM_PlainCopy"}});
}
