// The race HUD on the shipped hill map (real scene, real Bullet headless, the store in a
// temporary folder): the clock, the dial's red line and lit arc, the map's line and dots, and
// the results rows that replace the HUD once the player is over the line.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/profile.h"
#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "race/GameManager.h"
#include "race/raceHud.h"
#include "race/resultsBoard.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {
namespace {

TEST(RaceClockText, MinutesSecondsAndHundredths) {
  const std::pair<float, const char*> cases[] = {{0, "0:00.00"},       {9.876f, "0:09.88"},
                                                 {59.996f, "1:00.00"}, {125.5f, "2:05.50"},
                                                 {-1, "--:--.--"},     {NAN, "--:--.--"}};
  for (auto [t, text] : cases) EXPECT_EQ(raceHud::formatRaceTime(t), text) << t;
}

TEST(ResultsTimeColumn, WinnersTimeOthersGapAndRacing) {
  EXPECT_EQ(resultsBoard::timeText(72.48f, 72.48f, true), "1:12.48");
  EXPECT_EQ(resultsBoard::timeText(75.0f, 72.48f, false), "+2.52 s");
  EXPECT_EQ(resultsBoard::timeText(-1, 72.48f, false), "racing");
}

TEST(TrackMapFrame, KeepsTheShapeCentredWithItsMargin) {
  raceHud::MapFrame f = raceHud::frameAround({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 0.1f);
  sk::Vec2 lo = f.toMap(0, 0), hi = f.toMap(200, 100);
  EXPECT_NEAR(lo.x, 0.1f / 1.2f, 1e-4);  // the long side spans all but the margins
  EXPECT_NEAR(hi.x, 1 - 0.1f / 1.2f, 1e-4);
  EXPECT_NEAR((lo.y + hi.y) / 2, 0.5f, 1e-4);  // the short side is centred, not stretched
  EXPECT_NEAR(hi.y - lo.y, (hi.x - lo.x) / 2, 1e-4);
}

struct RaceHud : ::testing::Test {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  GameManager* manager = nullptr;
  raceHud* hud = nullptr;

  void SetUp() override {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    manager = engine.scene().findObjectOfType<GameManager>();
    hud = engine.scene().findObjectOfType<raceHud>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(hud, nullptr);
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.frame(1.0f / 60);
  }
  sk::GameObject* find(const char* path) { return engine.scene().find(path); }
};

TEST_F(RaceHud, TheClockRunsFromTheReleaseAndTheDialShowsThePlayersEngine) {
  seconds(2);
  EXPECT_EQ(hud->raceTime->text, "0:00.00");  // counting down
  EXPECT_EQ(hud->dial->redFrom, manager->RR->maxRPM);
  seconds(6);
  // Released when the count reaches 0, at 4 s.
  EXPECT_NEAR(manager->raceTime(), 4, 0.05);
  EXPECT_EQ(hud->raceTime->text, raceHud::formatRaceTime(manager->raceTime()));
  EXPECT_EQ(hud->dial->value, manager->RR->engineRPM);
  EXPECT_GT(hud->dial->value, 500);  // standing, the engine idles
}

TEST_F(RaceHud, TheMapDrawsTheTrackAndPutsEachCarWhereItIs) {
  seconds(0.1f);
  trackWaypoints* track = engine.scene().findWithTag("path")->getComponent<trackWaypoints>();
  const auto& line = hud->map->points;
  ASSERT_EQ(line.size(), track->nodeList().size());
  for (sk::Vec2 p : line) {
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 1);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 1);
  }
  // A car set down on node 40 has its dot on the line's point 40.
  sk::GameObject* ai = manager->cars().front().get();
  ai->transform().setPosition(track->nodeList()[40]->transform().position());
  seconds(0.05f);
  sk::RectTransform* area = hud->map->gameObject().getComponent<sk::RectTransform>();
  std::vector<sk::GameObject*> dots;
  for (sk::Transform* t : area->gameObject().transform().children())
    if (t->gameObject().activeSelf()) dots.push_back(&t->gameObject());
  ASSERT_EQ(dots.size(), manager->cars().size());
  sk::Vec2 at = dots.front()->getComponent<sk::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(at.x / area->size().x, line[40].x, 0.01);
  EXPECT_NEAR(at.y / area->size().y, line[40].y, 0.01);
  // The player's dot is the last, over the others, and stands out.
  EXPECT_EQ(dots.back()->getComponent<sk::Image>()->color, hud->playerDotColor);
  EXPECT_NE(dots.front()->getComponent<sk::Image>()->color, hud->playerDotColor);
}

TEST_F(RaceHud, UnderTheResultsTheHudHidesAndEachRowSaysPlaceTimeAndPrize) {
  seconds(5);
  std::vector<sk::GameObject*> parts;
  for (const char* part : {"hud/dash", "hud/rank", "hud/map", "hud/timePanel", "hud/placePanel"})
    parts.push_back(find(part));
  auto cars = manager->cars();
  // Two computer cars cross the line a second apart, then the player; the rest race on.
  cars[0]->getComponent<controller>()->hasFinished = true;
  seconds(1);
  cars[1]->getComponent<controller>()->hasFinished = true;
  seconds(1);
  manager->RR->hasFinished = true;
  seconds(1.5f);
  ASSERT_TRUE(manager->resultsShown());
  for (sk::GameObject* part : parts) {
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->activeSelf()) << part->name;
  }
  EXPECT_TRUE(find("hud/results")->activeInHierarchy());

  const auto& rows = manager->resultRows();
  const int n = static_cast<int>(rows.size());
  ASSERT_EQ(n, 8);
  auto cell = [&](int row, const char* name) {
    return rows[row]->transform().find(name)->gameObject().getComponent<sk::Text>()->text;
  };
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cell(i, "vehicle rank"), std::to_string(i + 1));
    EXPECT_EQ(cell(i, "vehicle prize"), profile::moneyText(profile::prizeFor(i + 1, n)));
    bool mine = i == 2;  // the third over the line
    EXPECT_EQ(rows[i]->transform().find("highlight")->gameObject().activeSelf(), mine);
  }
  EXPECT_EQ(cell(0, "vehicle name"), cars[0]->getComponent<controller>()->carName);
  EXPECT_EQ(cell(0, "vehicle time"), raceHud::formatRaceTime(manager->finishTime(0)));
  EXPECT_EQ(cell(1, "vehicle time"), "+1.00 s");
  EXPECT_EQ(cell(2, "vehicle time"), "+2.00 s");
  EXPECT_EQ(cell(7, "vehicle time"), "racing");
  EXPECT_EQ(cell(7, "vehicle node"), "");
  // The leader's row stands right under the column heads.
  auto* board = engine.scene().findObjectOfType<resultsBoard>();
  float top = board->rowsFolder->getComponent<sk::RectTransform>()->anchoredPosition().y +
              rows[0]->getComponent<sk::RectTransform>()->anchoredPosition().y;
  EXPECT_NEAR(top, board->topRowY, 1e-3);
  EXPECT_EQ(cell(2, "vehicle node"), "finished");
}

}  // namespace
}  // namespace game::test
