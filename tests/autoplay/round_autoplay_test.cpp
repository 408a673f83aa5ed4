// The whole round through the game's executable on a fresh data folder: from the garage, two
// races on the two maps, the prize credited once per race, purchases paid for and kept in the
// store, and the garage reached again after each race.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "garage/profile.h"
#include "platform/prefs/preferences.h"

namespace game::test {
namespace {

TEST(RoundAutoplay, TwoRacesFromTheGaragePayOncePerRaceAndKeepThePurchases) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("skidline_round_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path report = dir / "report.json";
  sk::test::GameRun run =
      sk::test::runGame("--headless --no-sound --autoplay --seconds 600 --report '" +
                        report.string() + "' --data-dir '" + (dir / "data").string() + "'");
  const std::string& output = run.output;
  ASSERT_EQ(run.exitCode, 0) << output;
  EXPECT_NE(output.find("the round is over"), std::string::npos) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
  EXPECT_NE(output.find("skidline autoplay: places "), std::string::npos) << output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << output;
  nlohmann::json round = nlohmann::json::parse(in)["round"];
  EXPECT_TRUE(round["problems"].empty()) << round["problems"].dump();

  // Garage, map, garage, other map, garage, the open map, garage.
  std::vector<std::string> scenes;
  for (auto& v : round["scenes"]) scenes.push_back(v["scene"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"awakeScene", "superMarioMap", "awakeScene",
                                              "ComunityMap", "awakeScene", "canyonPark",
                                              "awakeScene"}));

  // Each race finished and paid its prize once; between races only purchases took money.
  auto& races = round["races"];
  ASSERT_EQ(races.size(), 2u);
  int spentBetween = 0;
  for (auto& buy : round["purchases"]) {
    EXPECT_EQ(buy["after"].get<int>(), buy["before"].get<int>() - buy["price"].get<int>());
    if (buy["at"] > races[0]["at"] && buy["at"] < races[1]["at"])
      spentBetween += buy["price"].get<int>();
  }
  for (auto& r : races) {
    SCOPED_TRACE(r.dump());
    EXPECT_TRUE(r["finished"].get<bool>());
    EXPECT_GT(r["prize"].get<int>(), 0);
    EXPECT_EQ(r["moneyAfter"].get<int>(), r["moneyBefore"].get<int>() + r["prize"].get<int>());
  }
  EXPECT_EQ(races[1]["moneyBefore"].get<int>(), races[0]["moneyAfter"].get<int>() - spentBetween);
  int finalMoney = round["scenes"].back()["money"];
  EXPECT_EQ(finalMoney, races[1]["moneyAfter"].get<int>());

  // The first car (free) and an upgrade bought with the first prize.
  ASSERT_GE(round["purchases"].size(), 2u);
  EXPECT_EQ(round["purchases"][0]["price"], 0);
  EXPECT_GT(spentBetween, 0);

  // The results were left by their back button, each time.
  int backPresses = 0;
  for (auto& press : round["presses"])
    if (press["op"] == "loadAwakeScene") ++backPresses;
  EXPECT_EQ(backPresses, 2);

  // What was bought is in the store for the next start.
  sk::PreferencesStore store;
  ASSERT_TRUE(store.open((dir / "data" / "preferences.sqlite").string()));
  std::string car = round["purchases"][0]["item"];
  EXPECT_TRUE(profile::isOwned(store, car));
  EXPECT_EQ(store.getInt(profile::kCurrency), finalMoney);
  EXPECT_EQ(store.getInt(profile::levelKey(car, profile::kEngine)), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game::test
