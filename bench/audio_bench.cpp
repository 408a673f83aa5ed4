// Costs of the audio engine on the loopback mixer: sources coming and going at run time (the
// engine sound creates and destroys its four as the camera moves), and one frame's mix.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

std::shared_ptr<sk::AudioClip> tone() {
  std::vector<int16_t> s(22050);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(12000 * std::sin(i * 0.12));
  return std::make_shared<sk::AudioClip>(1, 22050, std::move(s));
}

struct Rig {
  sk::Engine engine;
  sk::AudioEngine audio{engine, sk::AudioOutput::Loopback};
  Rig() {
    sk::setLogThreshold(sk::LogLevel::Warning);
    engine.addModule(&audio);
    engine.registerScene("bench", [](sk::Scene&) {});
    engine.loadSceneNow("bench");
  }
  ~Rig() { engine.removeModule(&audio); }
  sk::AudioSource& add(sk::GameObject& o, const std::shared_ptr<sk::AudioClip>& clip) {
    auto& s = o.addComponent<sk::AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.spatialBlend = 1;
    s.play();
    return s;
  }
};

// Four playing sources added to a car and destroyed again, with the frame that removes them.
void BM_AddAndDestroyFourSources(benchmark::State& state) {
  Rig rig;
  auto clip = tone();
  auto& car = rig.engine.scene().createObject("car");
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) rig.add(car, clip);
    for (auto* s : car.getComponents<sk::AudioSource>()) rig.engine.scene().destroy(*s);
    rig.engine.frame(1.0f / 60);
  }
  state.counters["voices_left"] = double(rig.audio.voicesInUse());
}
BENCHMARK(BM_AddAndDestroyFourSources);

// One 1/60 s frame with N looping 3D sources: following, parameters and the mix.
void BM_FrameWithSources(benchmark::State& state) {
  Rig rig;
  auto clip = tone();
  for (int i = 0; i < state.range(0); ++i) {
    auto& o = rig.engine.scene().createObject("car");
    o.transform().setPosition(sk::Vec3(float(i), 0, 10));
    rig.add(o, clip);
  }
  for (auto _ : state) rig.engine.frame(1.0f / 60);
  state.counters["sources"] = double(state.range(0));
}
BENCHMARK(BM_FrameWithSources)->Arg(0)->Arg(4)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
