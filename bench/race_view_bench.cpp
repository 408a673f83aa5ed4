// The race view's frame held still: superMarioMap past its countdown, then the same picture drawn
// again and again (the game steps by a hundredth of a millisecond), so that a change in the
// renderer is measured on the same pixels before and after. Prints the processor time of the
// whole process per frame (every driver thread; other programs on the same cores do not inflate
// it) and the wall time, the minimum and the median of a few rounds.
//   race_view_bench [--quality N] [--scale S] [--frames N] [--rounds N] [--scene NAME]
//                   [--leave-out PARTS]   (as the game's: sky, textures, hud, shading)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/ui/gui_device.h"
#include "platform/window/window_device.h"

namespace {

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0, frames = 40, rounds = 5;
  float scale = 1;
  std::string scene = "superMarioMap", leaveOut;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--quality"))
      level = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--scale"))
      scale = static_cast<float>(std::atof(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--frames"))
      frames = std::max(5, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--rounds"))
      rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--scene"))
      scene = argv[i + 1];
    else if (!std::strcmp(argv[i], "--leave-out"))
      leaveOut = argv[i + 1];
  }
  if (!bench::haveDisplay("race_view_bench")) return 1;
  sk::setLogThreshold(sk::LogLevel::Error);
  sk::AppConfig cfg;
  cfg.width = 1280;
  cfg.height = 720;
  if (!leaveOut.empty()) cfg.options["--leave-out"] = leaveOut;
  sk::Engine engine;
  sk::installAssetFiles(engine);
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  if (!sk::graphics::hasGpu()) {
    std::fprintf(stderr, "race_view_bench: no GL context\n");
    return 1;
  }
  // The HUD is part of the frame.
  sk::GuiDevice guiDevice(engine, sk::guiDeviceOptions(cfg));
  sk::quality(engine).setLevel(level);
  sk::quality(engine).setRenderScale(scale);
  if (!engine.loadSceneNow(scene)) {
    std::fprintf(stderr, "race_view_bench: cannot load %s\n", scene.c_str());
    return 1;
  }
  // The scene's own settings may have changed the level: the asked one wins.
  for (int i = 0; i < 300; ++i) engine.frame(1.0f / 60);
  sk::quality(engine).setLevel(level);
  sk::quality(engine).setRenderScale(scale);
  for (int i = 0; i < 10; ++i) engine.frame(1e-5f);
  std::vector<double> cpu, wall;
  for (int r = 0; r < rounds; ++r) {
    double c0 = bench::processorSeconds(), w0 = wallSeconds();
    for (int i = 0; i < frames; ++i) engine.frame(1e-5f);
    cpu.push_back((bench::processorSeconds() - c0) * 1000 / frames);
    wall.push_back((wallSeconds() - w0) * 1000 / frames);
  }
  const sk::render::FrameStats& st = sk::render::active(engine)->stats();
  std::printf(
      "%s level %d (%s) scale %.2f%s%s: "
      "cpu ms/frame min %.2f median %.2f, wall min %.2f median %.2f; "
      "cameras %zu draws %zu triangles %zu\n",
      scene.c_str(), level, sk::quality(engine).current().name.c_str(), scale,
      leaveOut.empty() ? "" : " without ", leaveOut.c_str(),
      *std::min_element(cpu.begin(), cpu.end()), bench::median(cpu),
      *std::min_element(wall.begin(), wall.end()), bench::median(wall), st.cameras, st.drawCalls,
      st.triangles);
  engine.shutdown();
  engine.removeModule(device.get());
  return 0;
}
