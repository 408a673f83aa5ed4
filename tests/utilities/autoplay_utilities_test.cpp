// The whole round by the executable on a fresh data folder: the autoplay pauses once in each
// race with the game's clock standing still, watches the garage's rewarded ad for its money and
// passes the interstitial after the second race; --no-ads shows none and pays nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace game::test {
namespace {

nlohmann::json round(const sk::test::PrefsDir& dir, const std::string& extra) {
  std::string report = dir.dir + "/report.json";
  sk::test::GameRun run =
      sk::test::runGame("--headless --no-sound --autoplay --seconds 600 " + extra + " --report '" +
                        report + "' --data-dir '" + dir.dir + "/data'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("the round is over"), std::string::npos) << run.output;
  std::ifstream in(report);
  if (!in) return {};
  return nlohmann::json::parse(in);
}

void expectPausedOncePerRace(const nlohmann::json& doc) {
  const auto& pauses = doc["utilities"]["pauses"];
  ASSERT_EQ(pauses.size(), 2u) << pauses.dump();
  EXPECT_EQ(pauses[0]["scene"], "superMarioMap");
  EXPECT_EQ(pauses[1]["scene"], "ComunityMap");
  for (auto& p : pauses) {
    SCOPED_TRACE(p.dump());
    EXPECT_TRUE(p["menuShown"].get<bool>());
    EXPECT_TRUE(p["menuHiddenAfter"].get<bool>());
    EXPECT_GE(p["resumedAt"].get<double>() - p["pausedAt"].get<double>(), 1.0);
    EXPECT_EQ(p["gameTimeAtResume"], p["gameTimeAtPause"]);
    EXPECT_EQ(p["countdownAtResume"], p["countdownAtPause"]);
  }
}

TEST(AutoplayUtilities, PausesInEachRaceWatchesTheRewardedAdAndPassesTheInterstitial) {
  sk::test::PrefsDir dir;
  nlohmann::json doc = round(dir, "");
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["utilities"]["problems"].empty()) << doc["utilities"].dump();
  EXPECT_TRUE(doc["round"]["problems"].empty()) << doc["round"].dump();
  expectPausedOncePerRace(doc);

  const auto& ads = doc["utilities"]["ads"];
  ASSERT_EQ(ads.size(), 2u) << ads.dump();
  const auto& rewarded = ads[0];
  EXPECT_EQ(rewarded["kind"], "rewarded");
  EXPECT_EQ(rewarded["scene"], "awakeScene");
  EXPECT_TRUE(rewarded["rewarded"].get<bool>());
  EXPECT_EQ(rewarded["moneyAfter"].get<int>(), rewarded["moneyBefore"].get<int>() + 250);
  const auto& interstitial = ads[1];
  EXPECT_EQ(interstitial["kind"], "interstitial");
  EXPECT_EQ(interstitial["scene"], "ComunityMap");  // after the second race only
  EXPECT_GE(interstitial["closedAt"].get<double>() - interstitial["shownAt"].get<double>(), 3.0);
  // Before its results: the ad came up as the player finished.
  const auto& races = doc["round"]["races"];
  ASSERT_EQ(races.size(), 2u);
  EXPECT_LE(interstitial["shownAt"].get<double>(), races[1]["at"].get<double>());
}

TEST(AutoplayUtilities, NoAdsShowsNoneAndPaysNothing) {
  sk::test::PrefsDir dir;
  nlohmann::json doc = round(dir, "--no-ads");
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["utilities"]["ads"].empty());
  EXPECT_TRUE(doc["round"]["problems"].empty()) << doc["round"].dump();
  expectPausedOncePerRace(doc);
  // Only purchases moved the money before the first race.
  const auto& r = doc["round"];
  int spent = 0;
  for (auto& buy : r["purchases"])
    if (buy["at"] < r["races"][0]["at"]) spent += buy["price"].get<int>();
  EXPECT_EQ(r["races"][0]["moneyBefore"].get<int>(), r["scenes"][0]["money"].get<int>() - spent);
}

}  // namespace
}  // namespace game::test
