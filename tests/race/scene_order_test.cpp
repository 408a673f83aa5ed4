// The standings come out of the race, not of the order the scene file lists its objects in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/prefs_dir.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace game::test {
namespace {
namespace fs = std::filesystem;

// Runs one whole race in a child process and keeps just the values that must not depend on the
// order of the objects; the report's other fields are left out of the comparison.
nlohmann::json raceOf(const std::string& env, const std::string& dir) {
  std::string report = dir + "/report.json";
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --autoplay --scene superMarioMap --seconds 400 --report '" + report +
          "' --data-dir '" + dir + "'",
      env);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(report);
  // Without a report the race stays null, the loop below runs over nothing and the result has no
  // cars, which the caller checks for.
  nlohmann::json race = in ? nlohmann::json::parse(in)["race"] : nlohmann::json();
  nlohmann::json kept;  // what the player sees: the order, the marks, the rank and the prize
  for (auto& c : race["cars"]) kept["cars"].push_back({c["name"], c["rank"], c["finished"]});
  kept["playerRank"] = race["playerRank"];
  kept["prize"] = race["prize"];
  return kept;
}

TEST(SceneOrder, TheRaceManagerListedFirstGivesTheSameStandings) {
  sk::test::TempAssets assets;
  fs::copy(SKIDLINE_SOURCE_DIR "/assets", assets.dir(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string file = assets.dir() + "/scenes/superMarioMap.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
  nlohmann::json& objects = scene["objects"];
  auto manager = std::find_if(objects.begin(), objects.end(),
                              [](auto& o) { return o.value("tag", "") == "gameManager"; });
  ASSERT_NE(manager, objects.end());
  // Copied out before the erase, which invalidates the iterator.
  nlohmann::json first = *manager;
  objects.erase(manager);
  objects.insert(objects.begin(), first);
  // The unnamed stream closes at the end of this statement, so the whole scene is on disk before
  // the game reads it.
  std::ofstream(file) << scene.dump(1);

  // A folder for each run, so the prize and profile saved by the first cannot reach the second.
  sk::test::PrefsDir asListed, managerFirst;
  nlohmann::json expected = raceOf("", asListed.dir);
  // Two failed runs would compare equal, so the first must have listed some cars.
  ASSERT_FALSE(expected["cars"].empty());
  EXPECT_EQ(raceOf("SKIDLINE_ASSETS='" + assets.dir() + "'", managerFirst.dir), expected);
}

}  // namespace
}  // namespace game::test
