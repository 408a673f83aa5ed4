// A race map started by name (--scene) races only a car the player may race, as the garage
// allows: the chosen car if owned, else the first owned one, else the free one, and says so;
// what is stored stays as it is.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "garage/profile.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace game::test {
namespace {

TEST(RaceCarChoice, ARaceMapStartedByNameRacesACarThePlayerMayRace) {
  const struct {
    const char* what;
    int pointer;
    std::vector<const char*> owned;
    const char* raced;
    const char* said;  // the log line, empty when the chosen car races
  } cases[] = {
      {"the chosen car, owned", 1, {"Vortex"}, "Vortex", ""},
      {"a chosen car not owned", 2, {"Vortex"}, "Vortex", "racing the player's car 1 (Vortex)"},
      {"nothing owned", 2, {}, "Comet", "racing the free car 0 (Comet)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sk::test::PrefsDir data;
    data.store.setInt(profile::kPointer, c.pointer);
    for (const char* car : c.owned) profile::markOwned(data.store, car);
    data.store.close();
    const std::string report = data.dir + "/report.json";
    sk::test::GameRun run = sk::test::runGame(
        "--headless --no-sound --autoplay --scene superMarioMap --seconds 400 --data-dir '" +
        data.dir + "' --report '" + report + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(report);
    ASSERT_TRUE(in) << run.output;
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::string raced;
    for (auto& car : doc["race"]["cars"])
      if (car["player"].get<bool>()) raced = car["name"];
    EXPECT_EQ(raced, c.raced) << run.output;
    if (*c.said) {
      EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    data.store.open(data.file());
    EXPECT_EQ(data.store.getInt(profile::kPointer), c.pointer);
  }
}

}  // namespace
}  // namespace game::test
