// A whole unattended run of the test track through the game's executable: the autopilot drives
// the player's car through the input layer, the two AI cars hold their constant throttle, and the
// run's report says how each car did.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "autoplay/run_report.h"

namespace game::test {
namespace {

TEST(LapCounter, CountsALapOnlyAfterEveryQuarterMarkInOrder) {
  LapCounter c;
  const int n = 80;
  EXPECT_FALSE(c.update(79, n));  // starting just behind the line counts nothing
  EXPECT_FALSE(c.update(2, n));
  for (int node : {20, 41, 60}) EXPECT_FALSE(c.update(node, n));
  EXPECT_FALSE(c.update(75, n));
  EXPECT_TRUE(c.update(1, n));
  EXPECT_EQ(c.laps, 1);
  // Jumping back to the line without going round counts nothing.
  for (int node : {5, 70, 3}) EXPECT_FALSE(c.update(node, n));
  EXPECT_EQ(c.laps, 1);
}

TEST(AutoplayRun, ThePlayerLapsThroughEveryGearAndTheAICarsStayOnTheRoad) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("skidline_autoplay_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path report = dir / "report.json";
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --scene testTrack --autoplay --seconds 120 --report '" +
      report.string() + "' --data-dir '" + (dir / "data").string() + "'");
  const std::string& output = run.output;
  ASSERT_EQ(run.exitCode, 0) << output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << output;
  nlohmann::json doc = nlohmann::json::parse(in);
  for (auto& car : doc["cars"]) std::printf("%s\n", car.dump().c_str());
  EXPECT_EQ(output.find("error"), std::string::npos) << output;

  ASSERT_EQ(doc["cars"].size(), 3u);
  int aiCars = 0;
  for (auto& car : doc["cars"]) {
    SCOPED_TRACE(car["name"].get<std::string>());
    EXPECT_GE(car["laps"].get<int>(), 1);
    if (car["tag"] == "Player") {
      std::vector<int> all(car["gearCount"].get<int>());
      for (size_t g = 0; g < all.size(); ++g) all[g] = static_cast<int>(g);
      EXPECT_EQ(car["gearsReached"].get<std::vector<int>>(), all);
      EXPECT_GE(car["topSpeedKph"].get<float>(), 150);
      EXPECT_LE(car["maxEngineRPM"].get<float>(), car["maxRPM"].get<float>() + 1000);
    } else {
      ++aiCars;
      EXPECT_EQ(car["tag"], "AI");
      EXPECT_EQ(car["offRoadSeconds"].get<float>(), 0);
    }
  }
  EXPECT_EQ(aiCars, 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game::test
