// Whole races of both maps by the executable: --headless --autoplay --scene MAP --report FILE
// ends by itself once the player's car, on the waypoint follower, has finished.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/prefs_dir.h"

namespace game::test {
namespace {

struct MapCase {
  const char* name;
  const char* scene;
  size_t cars;
  const char* options;
};

class RaceRun : public ::testing::TestWithParam<MapCase> {};

TEST_P(RaceRun, AutoplayFinishesTheRaceAndReportsTheStandings) {
  const MapCase& c = GetParam();
  sk::test::PrefsDir data;
  std::string report = data.dir + "/report.json";
  // --seconds only bounds a broken run; the race ends it well before.
  sk::test::GameRun run =
      sk::test::runGame(std::string("--headless --autoplay --scene ") + c.scene + " --report '" +
                        report + "' --seconds 400 --data-dir '" + data.dir + "' " + c.options);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << report;
  nlohmann::json doc = nlohmann::json::parse(in);
  EXPECT_LT(doc["seconds"].get<double>(), 399);
  const nlohmann::json& race = doc["race"];
  ASSERT_TRUE(race.is_object());
  EXPECT_TRUE(race["playerFinished"].get<bool>());
  EXPECT_TRUE(race["resultsShown"].get<bool>());

  // Every car once, ranks 1..n, the finished ones first.
  const nlohmann::json& cars = race["cars"];
  ASSERT_EQ(cars.size(), c.cars);
  int player = -1;
  bool racing = false;
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_EQ(cars[i]["rank"].get<int>(), static_cast<int>(i) + 1);
    bool finished = cars[i]["finished"].get<bool>();
    EXPECT_FALSE(racing && finished) << "a finished car behind one still racing";
    racing |= !finished;
    if (cars[i]["player"].get<bool>()) player = static_cast<int>(i) + 1;
  }
  ASSERT_GT(player, 0);
  EXPECT_EQ(race["playerRankText"].get<std::string>(),
            std::to_string(race["playerRank"].get<int>()) + "/" + std::to_string(c.cars));
  EXPECT_EQ(race["playerRank"].get<int>(), player);

  // The countdown's read-outs in order, each a second or so apart, "GO!" for two seconds.
  std::vector<std::string> texts;
  std::vector<double> at;
  for (auto& p : race["countdown"]) {
    if (p["text"] == "" && texts.empty()) continue;  // the scene's text before the first step
    texts.push_back(p["text"]);
    at.push_back(p["at"]);
  }
  ASSERT_EQ(texts, (std::vector<std::string>{"4", "3", "2", "1", "GO!", ""}));
  EXPECT_NEAR(at[4] - at[0], 3.0, 0.05);
  EXPECT_NEAR(at[5] - at[4], 2.0, 0.05);

  // The prize reached the profile: a new store read back from the run's file.
  sk::PreferencesStore store;
  store.open(data.dir + "/preferences.sqlite");
  EXPECT_GT(race["prize"].get<int>(), 0);
  EXPECT_EQ(store.getInt("currency"), race["prize"].get<int>());
}

// The maps' whole grids, and fewer cars asked for on the command line: alone, and with two.
INSTANTIATE_TEST_SUITE_P(Maps, RaceRun,
                         ::testing::Values(MapCase{"superMarioMap", "superMarioMap", 8, ""},
                                           MapCase{"ComunityMap", "ComunityMap", 6, ""},
                                           MapCase{"alone", "superMarioMap", 1, "--opponents 0"},
                                           MapCase{"withTwo", "superMarioMap", 3, "--opponents 2"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// --touch: the player's car driven by fingers on the on-screen controls, not by the axes.
TEST(TouchRaceRun, AutoplayFinishesARacePressingTheOnScreenControls) {
  sk::test::PrefsDir data;
  std::string report = data.dir + "/report.json";
  sk::test::GameRun run = sk::test::runGame(
      "--headless --autoplay --touch --scene superMarioMap "
      "--report '" +
      report + "' --seconds 400 --data-dir '" + data.dir + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(report);
  nlohmann::json doc = nlohmann::json::parse(in);
  EXPECT_TRUE(doc["race"]["playerFinished"].get<bool>());
  const nlohmann::json& touch = doc["touch"];
  ASSERT_TRUE(touch.is_object()) << doc.dump();
  for (const char* control : {"throttle", "steerLeft", "steerRight", "brake"})
    EXPECT_GT(touch[control]["presses"].get<int>(), 0) << control;
  EXPECT_GT(touch["throttle"]["heldSeconds"].get<double>(), 20);
}

}  // namespace
}  // namespace game::test
