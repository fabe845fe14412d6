// Cost of one event through the bus (post into the locked queue, drain by the pump, dispatch to its
// handler, with the bus's diagnostic lines) next to calling the same handler directly.

#include <benchmark/benchmark.h>

#include "bench/ratio_main.h"
#include "core/bus/message_dispatcher.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace {

using namespace lumivale;

struct Counter {
  long long n = 0;
  void onEvent(const std::string&, const std::any& param) {
    n += std::any_cast<int>(param);
    benchmark::DoNotOptimize(n);
  }
};

constexpr int kEventsPerFrame = 64;

void BM_BusPostAndDrain(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  engine::Engine engine;
  // The bus alone on an object of its own: the other services (the socket's connection attempts
  // among them) would measure the whole client, not the bus.
  auto* bus = engine::GameObject::Create("bus")->AddComponent<MessageDispatcher>();
  MessageDispatcher::SetInstance(bus);
  bus->Init();
  engine.step(1.0 / 60);
  Counter counter;
  bus->RegisterMessageHandler("ca", LUMIVALE_HANDLER(&counter, Counter, onEvent));
  for (auto _ : state) {
    for (int i = 0; i < kEventsPerFrame; ++i) bus->DispatchMessageAsync("ca", 1);
    engine.step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * kEventsPerFrame);
  state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * kEventsPerFrame),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusPostAndDrain);

void BM_DirectCall(benchmark::State& state) {
  Counter counter;
  const std::string type = "ca";
  const std::any param = 1;
  for (auto _ : state) {
    for (int i = 0; i < kEventsPerFrame; ++i) counter.onEvent(type, param);
  }
  state.SetItemsProcessed(state.iterations() * kEventsPerFrame);
}
BENCHMARK(BM_DirectCall);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_BusPostAndDrain", "BM_DirectCall"}});
}
