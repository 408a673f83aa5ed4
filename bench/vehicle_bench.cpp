// Full cost of a race car: one frame of 0.02 s, which runs one physics step (input, effects,
// engine sound, chase camera, air drag, the physics wheels and Bullet) and one frame step (the
// drivetrain, grip and nitrous), with 1, 8 and 32 cars driving round testTrack. Reported in
// microseconds per car per frame; the 0-car run is the scene's own cost without cars.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "vehicle/cameraController.h"
#include "vehicle/trackWaypoints.h"

namespace {

void BM_CarsOnTestTrack(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  sk::Engine engine;
  sk::installAssetFiles(engine);
  sk::Input input;
  engine.setService(&input);
  engine.addModule(&input);
  if (!engine.loadSceneNow("testTrack")) {
    state.SkipWithError("cannot load testTrack");
    return;
  }
  sk::Scene& s = engine.scene();
  // Keep the player (one car), drop the scene's AI cars and add as many as asked, spread over
  // the track's nodes, all on their constant throttle.
  s.destroy(*s.find("ai1"));
  s.destroy(*s.find("ai2"));
  if (cars == 0) {
    s.destroy(*s.find("player"));
    s.find("cameraRig")->getComponent<game::cameraController>()->setEnabled(false);
  }
  auto& nodes = s.findWithTag("path")->getComponent<game::trackWaypoints>()->nodes;
  sk::GameObject* tmpl = engine.findTemplate("car_sprinter");
  for (int i = 1; i < cars; ++i) {
    size_t a = (i * 7) % nodes.size(), b = (a + 1) % nodes.size();
    sk::Vec3 p = nodes[a]->transform().position(), q = nodes[b]->transform().position();
    sk::Vec3 dir = glm::normalize(q - p);
    sk::Vec3 side(dir.z, 0, -dir.x);
    sk::Quat rot = glm::quatLookAtLH(dir, sk::Vec3(0, 1, 0));
    sk::GameObject& car =
        s.instantiate(*tmpl, p + side * ((i % 2) ? 3.0f : -3.0f) + sk::Vec3(0, 0.05f, 0), rot);
    car.tag = "AI";
  }
  input.setVirtualAxis("Vertical", 1);
  for (int i = 0; i < 100; ++i) engine.frame(0.02f);  // settled and rolling
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine.frame(0.02f);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["us_per_car"] =
      seconds * 1e6 / static_cast<double>(state.iterations()) / std::max(cars, 1);
  engine.removeModule(&input);
}
BENCHMARK(BM_CarsOnTestTrack)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
