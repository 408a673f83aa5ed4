// How many computer-driven cars race is a command-line choice: --opponents N takes a whole
// number, the N cars nearest the player's start race and the rest leave before the first step,
// and more than the map's grid holds ends the game with a clear line and status 2.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/ui/rect_transform.h"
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
                        {"1e2", false}, {"99999999999999999999", false},
                        {"8", false},   {"99", false}};  // more than any grid holds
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

// superMarioMap raced in process with --opponents set as the command line sets it.
struct OpponentsRace {
  explicit OpponentsRace(const char* asked) {
    cfg.options["--opponents"] = asked;
    engine.setService<const sk::AppConfig>(&cfg);
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
    manager = engine.scene().findObjectOfType<GameManager>();
  }
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  sk::Engine engine;
  GameManager* manager = nullptr;
};

TEST(FewerOpponents, TheCarsNearestThePlayersStartRaceAndTheRestAreGone) {
  OpponentsRace race("2");
  GameManager* manager = race.manager;
  sk::Engine& engine = race.engine;
  ASSERT_NE(manager, nullptr);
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

// The results rows of a smaller field start from the top of the list, where the whole grid's
// leader stands, not from its bottom.
TEST(FewerOpponents, TheLeadersResultsRowIsTheTopRowOfTheWholeGrid) {
  auto leaderRowY = [](const char* asked) {
    OpponentsRace r(asked);
    for (int i = 0; i < 300 && r.manager->carsFrozen(); ++i) r.engine.frame(1.0f / 60);
    r.manager->RR->hasFinished = true;
    for (int i = 0; i < 3; ++i) r.engine.frame(1.0f / 60);
    EXPECT_TRUE(r.manager->resultsShown()) << asked;
    float top = -1e9f;
    for (sk::Transform* row : r.manager->uiListFolder->transform().children())
      if (auto* rt = row->gameObject().getComponent<sk::RectTransform>();
          rt && row->gameObject().activeSelf())
        top = std::max(top, rt->anchoredPosition().y);
    return top;
  };
  float whole = leaderRowY("7");
  EXPECT_EQ(leaderRowY("0"), whole);
  EXPECT_EQ(leaderRowY("2"), whole);
}

TEST(FewerOpponents, MoreThanTheGridHoldsEndsTheGameWithStatusTwo) {
  OpponentsRace race("8");
  EXPECT_TRUE(race.engine.quitRequested());
  EXPECT_EQ(race.engine.exitStatus(), 2);
  // The executable says why and stops with that status.
  sk::test::GameRun run = sk::test::runGame(
      "--headless --no-sound --scene ComunityMap "
      "--seconds 5 --data-dir '" +
      race.prefs.dir + "' --opponents 6");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("--opponents 6: the grid of ComunityMap holds 0 to 5"),
            std::string::npos)
      << run.output;
  sk::test::GameRun bad = sk::test::runGame("--headless --opponents lots");
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_NE(bad.output.find("got 'lots'"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace game::test
