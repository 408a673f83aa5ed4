// CPU cost of one rendered frame: gathering the scene's renderers, culling, sorting by state and
// submitting the draws, for 100, 1000 and 5000 mesh renderers. "headless" measures everything
// but the GL calls; "gl" (when a display is there, e.g. under xvfb-run) adds the submission,
// with the swap and the GPU's own work kept out of the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/renderer.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/window/window_device.h"

namespace {

using namespace sk;

void buildScene(Scene& s, int count) {
  auto& cam = s.createObject("cam");
  cam.addComponent<Camera>().farClipPlane = 500;
  cam.transform().setPosition(Vec3(0, 20, -30));
  cam.transform().lookAt(Vec3(0, 0, 40));
  s.createObject("sun").addComponent<Light>().shadows = LightShadows::None;
  std::shared_ptr<MeshData> meshes[3] = {makeBox(), makeCylinder(), makeSphere(0.5f, 12, 8)};
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<Material>();
    m->setColor(Color(0.1f * i, 0.5f, 1 - 0.1f * i, 1));
    mats.push_back(m);
  }
  int side = static_cast<int>(std::ceil(std::sqrt(count)));
  for (int i = 0; i < count; ++i) {
    auto& o = s.createObject("r");
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = AssetRef<MeshData>(meshes[i % 3]);
    r.materials.emplace_back(mats[(i * 7) % 8]);
    // A quarter of them behind the camera, to be culled.
    float x = (i % side - side / 2) * 2.0f, z = (i / side) * 2.0f - (i % 4 == 0 ? 80.0f : 0.0f);
    o.transform().setPosition(Vec3(x, 0, z));
  }
}

void frameBench(benchmark::State& state, bool gl) {
  setLogThreshold(LogLevel::Warning);
  if (gl && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run for the gl figures");
    return;
  }
  AppConfig cfg;
  cfg.headless = !gl;
  cfg.width = 320;
  cfg.height = 180;
  Engine engine;
  auto device = makeWindowDevice(cfg, engine);
  if (gl && !graphics::hasGpu()) {
    state.SkipWithError("no GL context");
    return;
  }
  // Headless, the draw lists are built only on request: this measures them.
  if (!gl) static_cast<render::Renderer*>(render::active(engine))->setDrawListsWithoutGpu(true);
  int count = static_cast<int>(state.range(0));
  engine.registerScene("bench", [count](Scene& s) { buildScene(s, count); });
  engine.loadSceneNow("bench");
  Scene& scene = engine.scene();
  for (int i = 0; i < 3; ++i) {  // uploads happen in the first frames
    device->render(scene);
    device->endFrame(engine);
  }
  for (auto _ : state) {
    device->render(scene);
    state.PauseTiming();
    device->endFrame(engine);
    state.ResumeTiming();
  }
  const auto& st = render::active(engine)->stats();
  state.counters["draws"] = static_cast<double>(st.drawCalls);
  state.counters["visible"] = static_cast<double>(st.visibleRenderers);
  state.counters["culled"] = static_cast<double>(st.culledRenderers);
  state.counters["stateChanges"] = static_cast<double>(st.stateChanges);
  state.counters["us/renderer"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  engine.shutdown();
}

void BM_FrameHeadless(benchmark::State& s) {
  frameBench(s, false);
}
void BM_FrameGl(benchmark::State& s) {
  frameBench(s, true);
}

BENCHMARK(BM_FrameHeadless)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGl)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
