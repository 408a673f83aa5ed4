// The open map played by the game itself, through the executable on a fresh data folder: it
// picks and paints a car through the GUI's pointer, drives a lap over the jump, rides the kicker
// on two wheels for a second or more, resets the car, and its choices are in the store after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/prefs/preferences.h"
#include "showroom/CarSelectionSystem.h"
#include "support/run_game.h"

namespace game::test {
namespace {

TEST(FreeRoamAutoplay, PlaysTheOpenMapAndReportsTheStuntAndTheReset) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("skidline_freeroam_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path report = dir / "report.json";
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --autoplay --scene canyonPark --seconds 300 --report '" +
      report.string() + "' --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("free roam is over"), std::string::npos) << run.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << run.output;
  nlohmann::json f = nlohmann::json::parse(in)["freeRoam"];
  SCOPED_TRACE(f.dump());
  EXPECT_TRUE(f["problems"].empty());

  // Picked and painted through the panel's buttons.
  int paints = 0, cars = 0;
  for (auto& p : f["presses"]) {
    std::string op = p["op"];
    paints += op.rfind("ChangeMaterial", 0) == 0;
    cars += op.rfind("car ", 0) == 0;
  }
  EXPECT_GE(cars, 1);
  EXPECT_GE(paints, 3);
  EXPECT_EQ(f["paints"], (nlohmann::json{{"body", 1}, {"rims", 2}, {"calipers", 1}}));

  EXPECT_TRUE(f["lap"]["completed"].get<bool>());
  EXPECT_GE(f["jumps"].size(), 1u);
  EXPECT_GE(f["stunt"]["twoWheelSeconds"].get<double>(), 1.0);
  EXPECT_GT(f["stunt"]["maxRollDegrees"].get<double>(), 45);

  // The reset: same place and heading, level, 3 higher.
  auto& b = f["reset"]["before"];
  auto& a = f["reset"]["after"];
  ASSERT_TRUE(f["reset"]["done"].get<bool>());
  EXPECT_NEAR(a["position"][0].get<double>(), b["position"][0].get<double>(), 0.05);
  EXPECT_NEAR(a["position"][2].get<double>(), b["position"][2].get<double>(), 0.05);
  EXPECT_NEAR(a["position"][1].get<double>() - b["position"][1].get<double>(), 3, 0.05);
  EXPECT_NEAR(std::remainder(a["euler"][1].get<double>() - b["euler"][1].get<double>(), 360), 0,
              0.5);
  EXPECT_NEAR(std::remainder(a["euler"][0].get<double>(), 360), 0, 0.01);
  EXPECT_NEAR(std::remainder(a["euler"][2].get<double>(), 360), 0, 0.01);

  sk::PreferencesStore store;
  ASSERT_TRUE(store.open((dir / "data" / "preferences.sqlite").string()));
  EXPECT_EQ(store.getInt(kSelectedCarIndexKey, -1), 0);
  EXPECT_EQ(store.getInt(bodyPaintKey(0), -1), 1);
  EXPECT_EQ(store.getInt(bodyPaintKey(3), -1), 5);
  EXPECT_EQ(store.getInt(rimsKey(3), -1), 3);
  store.close();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game::test
