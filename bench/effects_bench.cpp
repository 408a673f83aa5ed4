// Frame cost of the effects: the race view and the garage at 1280x720 in a window (Xvfb and
// Mesa without a display of its own), with and without the planar mirrors, the cube probes that
// keep paint reflections fresh and the wheel spin blur, at a chosen quality level (default 2,
// medium). Prints the median frame time of each case, measured in interleaved rounds so that a busy
// spell on the machine spoils a round, not a case.
//   effects_bench [SCENE ...] [--quality N] [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/PlanarReflectionsProbe.h"
#include "effects/SimpleSpinBlur2.h"
#include "platform/app/app_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/io/asset_files.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/render/reflection_probe.h"
#include "platform/render/window_device.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  bool planar, cube, blur;
};
const Case kCases[] = {{"none", false, false, false},       {"mirrors", true, false, false},
                       {"cube probes", false, true, false}, {"reflections", true, true, false},
                       {"spin blur", false, false, true},   {"all", true, true, true}};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

template <class T>
void enableAll(sk::Scene& s, bool on) {
  for (T* c : s.findObjectsOfType<T>(true)) c->setEnabled(on);
}

void apply(sk::Scene& s, const Case& c) {
  enableAll<game::PlanarReflectionsProbe>(s, c.planar);
  enableAll<sk::ReflectionProbe>(s, c.cube);
  enableAll<game::SimpleSpinBlur2>(s, c.blur);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  int level = 2, frames = 90, rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::max(10, std::atoi(argv[++i]));
    } else {
      scenes.push_back(argv[i]);
    }
  }
  if (scenes.empty()) scenes = {"superMarioMap", "awakeScene"};
  if (!std::getenv("DISPLAY")) {
    std::fprintf(
        stderr,
        "effects_bench: no display; run it under xvfb-run -a -s \"-screen 0 1280x720x24\"\n");
    return 1;
  }
  sk::setLogThreshold(sk::LogLevel::Error);
  sk::AppConfig cfg;
  cfg.width = 1280;
  cfg.height = 720;
  sk::Engine engine;
  sk::installAssetFiles(engine);
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  if (!sk::graphics::hasGpu()) {
    std::fprintf(stderr, "effects_bench: no GL context\n");
    return 1;
  }
  sk::quality().setLevel(level);
  std::printf("frame time at 1280x720, quality level %d (%s), median of %d rounds of %d frames\n",
              level, sk::quality().current().name.c_str(), rounds, frames);
  for (const std::string& scene : scenes) {
    if (!engine.loadSceneNow(scene)) {
      std::fprintf(stderr, "effects_bench: cannot load %s\n", scene.c_str());
      continue;
    }
    // Past a race's countdown, so that the cars are moving and their wheels spin.
    for (int i = 0; i < 420; ++i) engine.frame(1.0f / 60);
    std::vector<double> ms[kCaseCount];
    for (int r = 0; r < rounds; ++r)
      for (int c = 0; c < kCaseCount; ++c) {
        apply(engine.scene(), kCases[c]);
        for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
        ms[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
                        frames);
      }
    double base = median(ms[0]);
    std::printf("%s\n", scene.c_str());
    for (int c = 0; c < kCaseCount; ++c) {
      double m = median(ms[c]);
      std::printf("  %-12s %7.2f ms/frame", kCases[c].name, m);
      if (c > 0 && m > 0) std::printf("   effects %5.1f%% of the frame", 100.0 * (m - base) / m);
      std::printf("\n");
    }
  }
  engine.shutdown();
  engine.removeModule(device.get());
  return 0;
}
