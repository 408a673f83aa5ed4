// Cost of the frame loop itself: one frame with N components that each have a frame step and a
// physics step, in nanoseconds per component per frame (60 frames per second, 0.02 s steps).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

class Ticker : public sk::Component {
 public:
  float value = 0;
  void onUpdate() override { value += time().deltaTime; }
  void onFixedUpdate() override { value -= time().deltaTime * 0.5f; }
};

void BM_Frame(benchmark::State& state) {
  sk::Engine engine;
  const int n = static_cast<int>(state.range(0));
  sk::GameObject* obj = nullptr;
  for (int i = 0; i < n; ++i) {
    // Ten components per object, as on a car with its wheels and effects.
    if (i % 10 == 0) obj = &engine.scene().createObject("o");
    obj->addComponent<Ticker>();
  }
  engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  state.counters["per_component_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Unloading a scene of N root objects (one component each), in milliseconds: it should grow
// with N, not with N squared.
void BM_Unload(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    sk::Engine engine;
    engine.registerScene("big", [n](sk::Scene& s) {
      for (int i = 0; i < n; ++i) s.createObject("o").addComponent<Ticker>();
    });
    engine.loadSceneNow("big");
    state.ResumeTiming();
    engine.shutdown();
  }
  state.counters["per_object_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Unload)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
