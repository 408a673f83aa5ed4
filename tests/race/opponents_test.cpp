// How many computer-driven cars race is a command-line choice: --opponents N takes a whole
// number, the N cars nearest the player's start race and the rest leave before the first step,
// and more than the map's grid holds ends the game with a clear line and status 2.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/app_config.h"
#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

TEST(OpponentsOption, TakesAWholeNumberAndRefusesAnythingElse) {
  struct Case {
    const char* value;
    bool ok;
  };
  const Case cases[] = {{"0", true},    {"3", true},
                        {"7", true},    {"007", true},
                        {"", false},    {"-1", false},
                        {"+2", false},  {" 2", false},
                        {"2 ", false},  {"1.5", false},
                        {"x", false},   {"0x3", false},
                        {"1e2", false}, {"99999999999999999999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.value + "'");
    sk::AppConfig cfg;
    std::string inline_ = std::string("--opponents=") + c.value;
    const char* argv[] = {"skidline", inline_.c_str()};
    sk::ParseResult r = sk::parseCommandLine(2, argv, cfg);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find("--opponents wants a whole number"), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(std::string("'") + c.value + "'"), std::string::npos) << r.error;
    }
  }
}

class FewerOpponents : public ::testing::Test {
 protected:
  void race(const char* asked) {
    cfg.options["--opponents"] = asked;
    engine.setService<const sk::AppConfig>(&cfg);
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    manager = engine.scene().findObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
  }
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  sk::Engine engine;
  GameManager* manager = nullptr;
};

TEST_F(FewerOpponents, TheCarsNearestThePlayersStartRaceAndTheRestAreGone) {
  race("2");
  ASSERT_EQ(manager->cars().size(), 3u);
  sk::GameObject& player = *manager->cars().back();
  EXPECT_EQ(player.tag, "Player");
  // The grid's other cars stand further from the player than either of the two that race.
  float furthestKept = 0;
  for (size_t i = 0; i + 1 < manager->cars().size(); ++i)
    furthestKept = std::max(furthestKept, glm::length(manager->cars()[i]->transform().position() -
                                                      player.transform().position()));
  EXPECT_LT(furthestKept, 10) << "the two beside and just behind the player";
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.scene().findObjectsOfType<controller>(true).size(), 3u)
      << "the others are gone after the first frame";
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(manager->standings().size(), 3u);
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(FewerOpponents, MoreThanTheGridHoldsEndsTheGameWithStatusTwo) {
  race("8");
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 2);
  // The executable says why and stops with that status.
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --scene superMarioMap "
      "--seconds 5 --data-dir '" +
      prefs.dir + "' --opponents 8");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("--opponents 8: the grid of superMarioMap holds 0 to 7"),
            std::string::npos)
      << run.output;
  sk::test::GameRun bad = sk::test::runGame("--headless --opponents lots");
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_NE(bad.output.find("got 'lots'"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace game::test
