// Cost of one event through the bus (post into the locked queue, drain by the pump, dispatch to its
// handler, with the bus's diagnostic lines) next to a plain locked queue of the same events with
// std::function handlers, with the engine log discarding the diagnostic lines and with it writing
// them to a capture sink; and next to calling the same handler directly.

#include <benchmark/benchmark.h>

#include <any>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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

void runBus(benchmark::State& state, engine::LogCapture* capture = nullptr) {
  engine::Engine engine;
  // The bus alone on an object of its own: the other services (the socket's connection attempts
  // among them) would measure the whole client, not the bus.
  auto* bus = engine::GameObject::Create("bus")->AddComponent<MessageDispatcher>();
  MessageDispatcher::SetInstance(bus);
  bus->Init();
  engine.step(1.0 / 60);
  Counter counter;
  bus->RegisterMessageHandler("ca", LUMIVALE_HANDLER(&counter, Counter, onEvent));
  int frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEventsPerFrame; ++i) bus->DispatchMessageAsync("ca", 1);
    engine.step(1.0 / 60);
    if (capture && ++frames % 256 == 0) {
      state.PauseTiming();
      capture->clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEventsPerFrame);
  state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * kEventsPerFrame),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The engine log keeps errors only: the bus's lines are dropped.
void BM_BusPostAndDrain(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  runBus(state);
}
BENCHMARK(BM_BusPostAndDrain);

// Every line goes to a capture sink (emptied outside the timing now and then).
void BM_BusPostAndDrainCaptured(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Log);
  engine::LogCapture capture;
  runBus(state, &capture);
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
}
BENCHMARK(BM_BusPostAndDrainCaptured);

// The plain alternative: a locked queue of (type, parameter) and a table of std::function handlers.
struct PlainBus {
  using Handler = std::function<void(const std::string&, const std::any&)>;
  void post(const std::string& type, std::any param) {
    std::lock_guard lock(mutex);
    queue.push_back({type, std::move(param)});
  }
  void drain() {
    std::lock_guard lock(mutex);
    while (!queue.empty()) {
      Event event = std::move(queue.front());
      queue.pop_front();
      auto it = handlers.find(event.type);
      if (it == handlers.end()) continue;
      for (const Handler& h : it->second) h(event.type, event.param);
    }
  }
  struct Event {
    std::string type;
    std::any param;
  };
  std::mutex mutex;
  std::deque<Event> queue;
  std::unordered_map<std::string, std::vector<Handler>> handlers;
};

void BM_PlainLockedQueue(benchmark::State& state) {
  PlainBus bus;
  Counter counter;
  bus.handlers["ca"].push_back([&counter](const std::string& t, const std::any& p) { counter.onEvent(t, p); });
  for (auto _ : state) {
    for (int i = 0; i < kEventsPerFrame; ++i) bus.post("ca", 1);
    bus.drain();
  }
  state.SetItemsProcessed(state.iterations() * kEventsPerFrame);
}
BENCHMARK(BM_PlainLockedQueue);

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
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_BusPostAndDrain", "BM_PlainLockedQueue"},
                                                     {"BM_BusPostAndDrainCaptured", "BM_PlainLockedQueue"},
                                                     {"BM_BusPostAndDrain", "BM_DirectCall"}});
}
