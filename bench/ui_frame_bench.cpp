// Cost of the headless GUI pass: layout, pointer routing and drawing into ImGui's draw lists
// for a menu-sized and a crowded canvas.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

void BM_GuiFrame(benchmark::State& state) {
  sk::Engine engine;
  sk::GuiDeviceOptions options{1920, 1080};
  options.drawWithoutScreen = true;  // the drawing is what a frame costs on a phone
  sk::GuiDevice gui(engine, options);
  sk::Scene& s = engine.scene();
  sk::GameObject& canvas = s.createObject("canvas");
  canvas.addComponent<sk::Canvas>();
  const int buttons = static_cast<int>(state.range(0));
  for (int i = 0; i < buttons; ++i) {
    sk::GameObject& b = s.createObject("b", &canvas.transform());
    auto& rt = b.addComponent<sk::RectTransform>();
    rt.sizeDelta = {180, 70};
    rt.setAnchoredPosition({-860.0f + 190 * (i % 10), 480.0f - 80 * (i / 10 % 12)});
    b.addComponent<sk::Button>();
    sk::GameObject& t = s.createObject("t", &b.transform());
    t.addComponent<sk::RectTransform>().sizeDelta = {180, 70};
    auto& text = t.addComponent<sk::Text>();
    text.text = "$" + std::to_string(100 * i);
    text.alignment = sk::TextAnchor::MiddleCenter;
  }
  engine.frame(1.0f / 60);  // fonts baked
  int i = 0;
  for (auto _ : state) {
    gui.pointerMove({static_cast<float>(i++ % 1920), 300});
    engine.frame(1.0f / 60);
  }
  state.counters["vertices"] = gui.stats().vertices;
  state.counters["widgets"] = gui.stats().widgetsDrawn;
}
BENCHMARK(BM_GuiFrame)->Arg(20)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
