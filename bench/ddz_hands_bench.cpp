// The table's check of a play: the selected codes turned into ranks, classified, and compared with
// the hand standing, for hands of 1 to 20 cards, next to sorting the same codes alone. The ratio
// tells what the rules cost above the sort every check needs anyway.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/ratio_main.h"
#include "games/ddz/ddz_cards_tool.h"

namespace {

using lumivale::DDZCardsTool;

// For each length 1..20, 16 pairs of hands drawn from one deck (codes rank × 10 + suit).
struct Hands {
  Hands() {
    std::vector<int32_t> deck;
    for (int32_t rank = 3; rank <= 14; ++rank)
      for (int32_t suit = 1; suit <= 4; ++suit) deck.push_back(rank * 10 + suit);
    for (int32_t suit = 1; suit <= 4; ++suit) deck.push_back(170 + suit);
    deck.push_back(181);
    deck.push_back(191);
    std::mt19937 random(39);
    for (size_t n = 1; n <= 20; ++n)
      for (int k = 0; k < 16; ++k) {
        std::shuffle(deck.begin(), deck.end(), random);
        first.emplace_back(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(n));
        second.emplace_back(deck.begin() + 20, deck.begin() + 20 + static_cast<std::ptrdiff_t>(n));
      }
    // Legal shapes among them, so that the comparisons run too: straights, pairs chains, planes.
    first.push_back({31, 41, 51, 61, 71});
    second.push_back({42, 52, 62, 72, 82});
    first.push_back({31, 32, 41, 42, 51, 52});
    second.push_back({43, 44, 53, 54, 63, 64});
    first.push_back({31, 32, 33, 41, 42, 43, 51, 61});
    second.push_back({71, 72, 73, 81, 82, 83, 91, 101});
    first.push_back({61, 62, 63, 64});
    second.push_back({181, 191});
  }
  std::vector<std::vector<int32_t>> first, second;
};

const Hands& hands() {
  static const Hands h;
  return h;
}

void BM_ClassifyAndCompare(benchmark::State& state) {
  const Hands& h = hands();
  int64_t sum = 0;
  for (auto _ : state)
    for (size_t i = 0; i < h.first.size(); ++i) {
      const auto a = DDZCardsTool::arrayChangeArray(h.first[i]);
      const auto b = DDZCardsTool::arrayChangeArray(h.second[i]);
      const int32_t ta = DDZCardsTool::getCardsType(a);
      const int32_t tb = DDZCardsTool::getCardsType(b);
      sum += ta == -1 ? ta : DDZCardsTool::compareCards(ta, a, tb, b);
    }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ClassifyAndCompare)->Unit(benchmark::kMicrosecond);

void BM_SortAlone(benchmark::State& state) {
  const Hands& h = hands();
  int64_t sum = 0;
  for (auto _ : state)
    for (size_t i = 0; i < h.first.size(); ++i) {
      std::vector<int32_t> a(h.first[i]), b(h.second[i]);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      sum += a.front() - b.front();
    }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SortAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_ClassifyAndCompare", "BM_SortAlone"}});
}
