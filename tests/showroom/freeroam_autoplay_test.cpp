// The open map played by the game itself, through the executable on a fresh data folder: it
// picks and paints a car through the GUI's pointer, drives a lap over the jump, rides the kicker
// on two wheels for a second or more, resets the car, and its choices are in the store after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/assets_folder.h"
#include "platform/prefs/preferences.h"
#include "showroom/CarSelectionSystem.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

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
  // The closing line is free roam's own, not a race's.
  EXPECT_NE(run.output.find("skidline autoplay: free roam: lap done"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("no race finished"), std::string::npos) << run.output;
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
  // TIP was held on the ride, and its control balanced the car it drove meanwhile.
  auto& tip = f["stunt"]["tipButton"];
  EXPECT_GT(tip["heldSeconds"].get<double>(), 0.2);
  EXPECT_GE(tip["tips"].get<int>(), 1);
  EXPECT_GE(tip["balancedSeconds"].get<double>(), 0.5 * tip["heldSeconds"].get<double>());

  // The reset: same place and heading, level, 3 higher.
  auto& b = f["reset"]["before"];
  auto& a = f["reset"]["after"];
  ASSERT_TRUE(f["reset"]["done"].get<bool>());
  EXPECT_NEAR(f["reset"]["liftedMetres"].get<double>(), 3, 0.05);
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

// A RESET that does nothing (its button left unbound in a copy of the map) is no reset done: the
// report and the closing line say so.
TEST(FreeRoamAutoplay, AResetThatMovesNothingIsAProblem) {
  namespace fs = std::filesystem;
  sk::test::TempAssets assets;
  fs::copy(sk::assetsFolder(), assets.dir(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string mapFile = assets.dir() + "/scenes/canyonPark.json";
  nlohmann::json map = nlohmann::json::parse(std::ifstream(mapFile));
  bool unbound = false;
  std::function<void(nlohmann::json&, const std::string&)> walk = [&](nlohmann::json& o,
                                                                      const std::string& at) {
    std::string path = at.empty() ? o.value("name", "") : at + "/" + o.value("name", "");
    if (path == "hud/reset")
      for (auto& c : o["components"])
        if (c["type"] == "Button") c["fields"]["onClick"] = nlohmann::json::array(), unbound = true;
    if (o.contains("children"))
      for (auto& child : o["children"]) walk(child, path);
  };
  for (auto& o : map["objects"]) walk(o, "");
  ASSERT_TRUE(unbound);
  std::ofstream(mapFile) << map.dump();
  sk::test::PrefsDir data;
  std::string report = data.dir + "/report.json";
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --autoplay --scene canyonPark --seconds 300 --report '" + report +
          "' --data-dir '" + data.dir + "'",
      "SKIDLINE_ASSETS='" + assets.dir() + "'");
  nlohmann::json f = nlohmann::json::parse(std::ifstream(report))["freeRoam"];
  SCOPED_TRACE(f.dump());
  EXPECT_FALSE(f["reset"]["done"].get<bool>());
  EXPECT_NEAR(f["reset"]["liftedMetres"].get<double>(), 0, 0.5);
  EXPECT_NE(f["problems"].dump().find("RESET did not move the car"), std::string::npos);
  EXPECT_NE(run.output.find("reset did nothing; 1 problem"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace game::test
