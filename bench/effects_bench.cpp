// Frame cost of the effects: the race view and the garage at 1280x720 in a window (Xvfb and
// Mesa without a display of its own), with and without the planar mirrors, the cube probes that
// keep paint reflections fresh and the wheel spin blur, at a chosen quality level (default 2,
// medium). Prints the median frame time (wall clock and processor time) of each case, measured
// in short interleaved blocks so that a busy spell on the machine spoils a block, not a case, and
// every case sees the same stretch of the race.
//   effects_bench [SCENE ...] [--quality N] [--frames N] [--rounds N] [--warmup N] [--cases
//   mirrors,"cube probes",...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "effects/PlanarReflectionsProbe.h"
#include "effects/SimpleSpinBlur2.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/prefs/preferences.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/render/reflection_probe.h"
#include "platform/window/window_device.h"
#include "settings/graphics_keys.h"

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

// "none" is always measured: the other cases are figured against it.
bool wanted(const std::string& only, int c) {
  if (only.empty() || c == 0) return true;
  std::string list = "," + only + ",";
  return list.find("," + std::string(kCases[c].name) + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  // Short blocks of each case in turn: the race moves on while it is measured, so every case
  // has to sample the same stretch of it.
  // 420 frames: past a race's countdown, the cars moving and their wheels spinning; fewer: the
  // grid, with the wet stretch in view.
  int level = 2, frames = 6, rounds = 15, warmup = 420;
  std::string only;  // comma-separated case names; empty: all
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc) {
      warmup = std::max(0, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--cases") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::max(2, std::atoi(argv[++i]));
    } else {
      scenes.push_back(argv[i]);
    }
  }
  if (scenes.empty()) scenes = {"superMarioMap", "awakeScene"};
  if (!bench::haveDisplay("effects_bench")) return 1;
  sk::setLogThreshold(sk::LogLevel::Error);
  sk::AppConfig cfg;
  cfg.width = 1280;
  cfg.height = 720;
  sk::Engine engine;
  sk::installAssetFiles(engine);
  // The scenes' settings loader and the garage read the player's store: an in-memory one that
  // holds the level asked for, past the first-run defaults.
  sk::PreferencesStore prefs;
  prefs.setInt(game::settings::kFirstRun, 1);
  prefs.setInt(game::settings::kQualityLevel, level);
  engine.setService(&prefs);
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  if (!sk::graphics::hasGpu()) {
    std::fprintf(stderr, "effects_bench: no GL context\n");
    return 1;
  }
  sk::quality(engine).setLevel(level);
  std::printf(
      "frame time at 1280x720, quality level %d (%s), median of %d rounds of %d frames, from "
      "frame %d\n",
      level, sk::quality(engine).current().name.c_str(), rounds, frames, warmup);
  for (const std::string& scene : scenes) {
    if (!engine.loadSceneNow(scene)) {
      std::fprintf(stderr, "effects_bench: cannot load %s\n", scene.c_str());
      continue;
    }
    for (int i = 0; i < warmup; ++i) engine.frame(1.0f / 60);
    // The scenes hold the game to the display's rate; the bench measures the work.
    sk::quality(engine).setTargetFrameRate(-1);
    sk::quality(engine).setVSyncCount(0);
    std::vector<double> ms[kCaseCount], cpu[kCaseCount];
    for (int r = 0; r < rounds; ++r)
      for (int c = 0; c < kCaseCount; ++c) {
        if (!wanted(only, c)) continue;
        apply(engine.scene(), kCases[c]);
        for (int i = 0; i < 2; ++i) engine.frame(1.0f / 60);
        auto t0 = Clock::now();
        double c0 = 1e3 * bench::processorSeconds();
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
        ms[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
                        frames);
        cpu[c].push_back((1e3 * bench::processorSeconds() - c0) / frames);
      }
    double base = bench::median(ms[0]), cpuBase = bench::median(cpu[0]);
    std::printf("%s\n", scene.c_str());
    for (int c = 0; c < kCaseCount; ++c) {
      if (!wanted(only, c)) continue;
      double m = bench::median(ms[c]), mc = bench::median(cpu[c]);
      std::printf("  %-12s %7.2f ms/frame %7.2f cpu ms", kCases[c].name, m, mc);
      if (c > 0 && m > 0 && mc > 0)
        std::printf("   effects %5.1f%% of the frame (%5.1f%% of its cpu)", 100.0 * (m - base) / m,
                    100.0 * (mc - cpuBase) / mc);
      std::printf("\n");
    }
  }
  engine.shutdown();
  engine.removeModule(device.get());
  return 0;
}
