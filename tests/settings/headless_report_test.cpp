// A headless run of the game honours the stored settings: the garage applies them to the
// renderer's state without a window, and the run report shows them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "settings/graphics_keys.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace game::test {
namespace {

using namespace settings;

// The settings are stored first, then the game is run on the same folder and its JSON report is
// compared with them. Since the test reads only that report, a wrong value may come from applying
// a setting or from reporting it.
TEST(SettingsHeadless, TheStoredChoicesReachTheHeadlessRendererAndTheReport) {
  sk::test::PrefsDir prefs;
  sk::PreferencesStore& p = prefs.store;
  p.setInt(kFirstRun, 1);
  p.setInt(kOriginalX, 1280);
  p.setInt(kOriginalY, 720);
  for (const char* k : {kFog, kHdr, kPostEffects, kBloom, kTaa}) p.setInt(k, 1);
  p.setInt(kQualityLevel, 3);
  p.setInt(kAntiAliasing, 2);
  p.setInt(kResolutionQuality, 1);
  ASSERT_TRUE(p.flush());
  // The store is flushed and closed before the run, so the game reads finished data from the
  // folder.
  p.close();
  std::string report = prefs.dir + "/report.json";
  auto run = sk::test::runGame("--headless --no-sound --no-ads --frames 5 --data-dir '" +
                               prefs.dir + "' --report '" + report + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream f(report);
  // Exceptions are off: a missing or malformed report gives a discarded value, and the next check
  // fails with the game's output.
  nlohmann::json doc = nlohmann::json::parse(f, nullptr, false);
  ASSERT_TRUE(doc.is_object()) << run.output;
  const nlohmann::json& g = doc["graphics"]["scenes"][0];
  EXPECT_EQ(g["scene"], "awakeScene");
  EXPECT_EQ(g["qualityLevel"], 3);
  EXPECT_EQ(g["msaa"], 4);
  EXPECT_EQ(g["fog"], true);
  EXPECT_EQ(g["hdr"], true);
  EXPECT_EQ(g["postEffects"], true);
  EXPECT_EQ(g["temporalAA"], true);
  EXPECT_EQ(g["bloom"], true);
  // Resolution quality 1 means a factor of 0.7: 1280 x 0.7 = 896 and 720 x 0.7 = 504.
  EXPECT_EQ(g["screen"], nlohmann::json::array({896, 504}));
  EXPECT_EQ(g["fullscreen"], true);
  EXPECT_EQ(g["loadSettings"], true);
}

}  // namespace
}  // namespace game::test
