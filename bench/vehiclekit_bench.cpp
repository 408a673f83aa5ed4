// Cost of the packaged car controller of the open maps: N free-roam cars (fr_dart, four wheels
// each) driving on a flat ground, one frame of 0.02 s each (one physics step and one frame
// step). BM_FreeRoamCars is the whole cost per car (controller, wheels, Bullet); BM_BareCars is
// the same cars with their controller switched off (its wheels roll free), so the difference is
// the controller's own share per car per step. Never fails on time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/physics/colliders.h"
#include "platform/vehiclekit/car_controller.h"

namespace {

void runCars(benchmark::State& state, bool controllerOn) {
  const int cars = static_cast<int>(state.range(0));
  sk::Engine engine;
  sk::installAssetFiles(engine);
  sk::Input input;
  engine.setService(&input);
  engine.addModule(&input);
  engine.registerScene("benchGround", [&](sk::Scene& s) {
    sk::GameObject& g = s.createObject("ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<sk::BoxCollider>().size = {4000, 1, 4000};
  });
  if (!engine.loadSceneNow("benchGround")) {
    state.SkipWithError("cannot build the ground");
    return;
  }
  sk::Scene& s = engine.scene();
  sk::GameObject* tmpl = engine.findTemplate("fr_dart");
  if (!tmpl) {
    state.SkipWithError("no fr_dart template");
    return;
  }
  for (int i = 0; i < cars; ++i) {
    // Rows of eight, 6 m apart, each car weaving a little so that steering works too.
    sk::GameObject& c = s.instantiate(
        *tmpl, {static_cast<float>(i % 8) * 6.0f, 0.3f, static_cast<float>(i / 8) * 12.0f},
        sk::identityQuat());
    c.getComponent<sk::CarController>()->setEnabled(controllerOn);
  }
  input.setVirtualAxis("Vertical", 0.6f);
  for (int i = 0; i < 100; ++i) engine.frame(0.02f);  // settled and rolling
  double seconds = 0;
  int frame = 0;
  for (auto _ : state) {
    input.setVirtualAxis("Horizontal", 0.3f * std::sin(static_cast<float>(frame++) * 0.05f));
    auto t0 = std::chrono::steady_clock::now();
    engine.frame(0.02f);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["us_per_car"] =
      seconds * 1e6 / static_cast<double>(state.iterations()) / std::max(cars, 1);
  engine.removeModule(&input);
}

void BM_FreeRoamCars(benchmark::State& state) {
  runCars(state, true);
}
void BM_BareCars(benchmark::State& state) {
  runCars(state, false);
}
BENCHMARK(BM_FreeRoamCars)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCars)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
