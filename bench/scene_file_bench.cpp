// Loading scene files: JSON parse, limits pass and object tree build, per object of the file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/io/scene_file.h"

namespace {

// n roots, each with two children, all placed and rotated like a track's props.
std::string sceneOf(int n) {
  std::string s = R"({"format": 1, "objects": [)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += R"({"name": "prop)" + std::to_string(i) + R"(", "tag": "Prop", "position": [)" +
         std::to_string(i) + R"(, 0, 2.5], "rotation": {"euler": [0, 90, 0]}, "scale": [1, 2, 1],
          "children": [{"name": "a", "position": [0, 1, 0]}, {"name": "b", "active": false}]})";
  }
  return s + "]}";
}

void BM_LoadSceneText(benchmark::State& state) {
  sk::Engine engine;
  std::string text = sceneOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sk::Scene scene(engine, "bench");
    sk::LoadResult r = sk::loadSceneText(text, "bench.json", scene);
    if (r.status != sk::LoadStatus::Loaded) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(scene.roots().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["file_kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_LoadSceneText)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A broken file is refused after the limits pass, before any object is made.
void BM_RefuseDeepFile(benchmark::State& state) {
  sk::Engine engine;
  std::string text =
      R"({"objects": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
  for (auto _ : state) {
    sk::Scene scene(engine, "bench");
    benchmark::DoNotOptimize(sk::loadSceneText(text, "deep.json", scene));
  }
}
BENCHMARK(BM_RefuseDeepFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
