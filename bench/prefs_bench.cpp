// Cost of saving a purchase at once: the money, the ownership key and an upgrade level in one
// transaction on the real store in a temporary folder, as the garage does inside a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/preferences.h"

namespace {

void BM_PurchaseCommit(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "skidline-prefs-bench-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  sk::PreferencesStore store;
  store.open(dir + "/preferences.sqlite");
  // A profile of a player some way in: a few cars with all their levels.
  for (int car = 0; car < 8; ++car)
    for (const char* kind : {"engineUpgrade", "colorUpgrade", "handlingUpgrade", "nitrusUpgrade",
                             "spoilerUpgrade", "wheelUpgrade"})
      store.setInt("car" + std::to_string(car) + kind, 1);
  store.flush();
  int money = 1000000;
  for (auto _ : state) {
    store.setInt("currency", --money);
    store.setString("car3", "car3");
    store.setInt("car3engineUpgrade", money & 3);
    if (!store.flush()) state.SkipWithError("the commit failed");
  }
  store.close();
  fs::remove_all(dir);
}
BENCHMARK(BM_PurchaseCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
