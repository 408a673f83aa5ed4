// The race manager's setup, standings, results list and prize, on a race built in code with
// real cars and real physics. The cars stay frozen by a long countdown where their places matter.
#include <gtest/gtest.h>

#include <climits>

#include "garage/profile.h"
#include "race/race_fixture.h"

namespace game::test {
namespace {

std::vector<std::string> names(const std::vector<vehicle>& v) {
  std::vector<std::string> out;
  for (auto& r : v) out.push_back(r.name);
  return out;
}

struct RowView {
  float y;
  std::string name, mark;
};
std::vector<RowView> rowsOf(const RaceView& v) {
  std::vector<RowView> out;
  for (sk::Transform* t : v.folder->transform().children()) {
    sk::GameObject& row = t->gameObject();
    out.push_back(
        {row.getComponent<sk::RectTransform>()->anchoredPosition().y,
         row.transform().find("vehicle name")->gameObject().getComponent<sk::Text>()->text,
         row.transform().find("vehicle node")->gameObject().getComponent<sk::Text>()->text});
  }
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.y > b.y; });  // top first
  return out;
}

using StandingsTest = RaceTest;

TEST_F(StandingsTest, TheChosenCarStandsAtTheStartAndJoinsTheCarsLast) {
  RaceView v = loadRace();
  sk::GameObject& p = player();
  EXPECT_EQ(controllerOf(p).carName, "Blue");
  sk::Vec3 start = engine.scene().find("start")->transform().position();
  EXPECT_LT(glm::distance(p.transform().position(), start), 1e-4f);
  ASSERT_EQ(v.manager->cars().size(), 3u);
  EXPECT_EQ(v.manager->cars()[0]->name, "AI0");
  EXPECT_EQ(v.manager->cars()[1]->name, "AI1");
  EXPECT_EQ(v.manager->cars()[2].get(), &p);
}

TEST_F(StandingsTest, AloneTheRankReadsOneOfOneAndTheListHasOneRow) {
  RaceView v = loadRace({.aiNodes = {}});
  seconds(0.6f);
  EXPECT_EQ(v.rank->text, "scene");  // before the first pass the scene's text stays
  seconds(0.2f);
  EXPECT_EQ(v.rank->text, "1/1");
  controllerOf(player()).hasFinished = true;
  steps(3);
  auto rows = rowsOf(v);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].y, -112);
  EXPECT_EQ(rows[0].name, "Blue");
  EXPECT_EQ(rows[0].mark, "finished");
  EXPECT_TRUE(v.backImage->activeSelf());
}

struct RankCase {
  std::vector<int> ai;
  int player;
  std::vector<std::string> order;  // furthest along first
  std::string rank;
};

class RankByNode : public RaceTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankByNode, RanksByNearestNodeWithTiesInTheExchangeSortsOrder) {
  const RankCase& c = GetParam();
  RaceView v = loadRace({.aiNodes = c.ai, .playerNode = c.player, .timeLeft = 100});
  seconds(0.8f);
  EXPECT_EQ(names(v.manager->standings()), c.order);
  EXPECT_EQ(v.rank->text, c.rank);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankByNode,
    ::testing::Values(
        // A and B at node 5, the player C at 3: sorted C, B, A, reversed to A, B, C.
        RankCase{{5, 5}, 3, {"AI0", "AI1", "Blue"}, "3/3"},
        RankCase{{3, 7}, 5, {"AI1", "Blue", "AI0"}, "2/3"},
        RankCase{{1, 2, 3}, 9, {"Blue", "AI2", "AI1", "AI0"}, "1/4"}));

TEST_F(StandingsTest, FinishedCarsLeadInFinishOrderAndEachRowStaysWithItsCar) {
  RaceView v = loadRace({.aiNodes = {10, 20}, .playerNode = 3, .timeLeft = 100});
  auto ai = aiCars();
  seconds(0.8f);
  EXPECT_EQ(names(v.manager->standings()), (std::vector<std::string>{"AI1", "AI0", "Blue"}));
  // AI1 crosses the line first, then the player, whose node has wrapped back near the start.
  controllerOf(*ai[1]).hasFinished = true;
  steps(2);
  controllerOf(player()).hasFinished = true;
  steps(1);
  EXPECT_EQ(names(v.manager->standings()), (std::vector<std::string>{"AI1", "Blue", "AI0"}));
  EXPECT_EQ(v.rank->text, "2/3");
  auto rows = rowsOf(v);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].y, -12);
  EXPECT_EQ(rows[1].y, -62);
  EXPECT_EQ(rows[2].y, -112);
  EXPECT_EQ(rows[0].name, "AI1");
  EXPECT_EQ(rows[0].mark, "finished");
  EXPECT_EQ(rows[1].name, "Blue");
  EXPECT_EQ(rows[1].mark, "finished");
  EXPECT_EQ(rows[2].name, "AI0");
  EXPECT_EQ(rows[2].mark, "");
  // The last car finishes later: its own row gets the mark, and the list is not built again.
  controllerOf(*ai[0]).hasFinished = true;
  seconds(1.5f);
  rows = rowsOf(v);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "AI0");
  EXPECT_EQ(rows[2].mark, "finished");
  EXPECT_EQ(v.rank->text, "2/3");
}

TEST_F(StandingsTest, ThePrizeIsPaidOnceByTheFinishingRank) {
  prefsDir.store.setInt(profile::kCurrency, 40);
  RaceView v = loadRace({.aiNodes = {10, 20}, .playerNode = 3, .timeLeft = 100});
  seconds(0.8f);
  for (sk::GameObject* ai : aiCars()) controllerOf(*ai).hasFinished = true;
  steps(1);
  controllerOf(player()).hasFinished = true;
  seconds(3);
  EXPECT_EQ(v.manager->playerRank(), 3);
  EXPECT_EQ(v.manager->prizeWon(), profile::prizeFor(3, 3));
  EXPECT_EQ(prefsDir.store.getInt(profile::kCurrency), 40 + profile::prizeFor(3, 3));
  EXPECT_EQ(v.prize->text, profile::moneyText(profile::prizeFor(3, 3)).insert(0, "Prize "));
  EXPECT_FALSE(prefsDir.store.dirty());  // in the file as soon as it shows
}

TEST_F(StandingsTest, APrizeOnTopOfAlmostAllTheMoneyThereIsStopsAtTheLimit) {
  prefsDir.store.setInt(profile::kCurrency, INT_MAX - 10);
  RaceView v = loadRace({.aiNodes = {10, 20}, .playerNode = 30, .timeLeft = 100});
  seconds(0.8f);
  controllerOf(player()).hasFinished = true;
  seconds(1);
  EXPECT_EQ(v.manager->prizeWon(), profile::prizeFor(1, 3));
  EXPECT_EQ(prefsDir.store.getInt(profile::kCurrency), INT_MAX);
}

TEST(PrizeTable, PaysMoreForBetterPlacesAndSomethingToEveryFinisher) {
  EXPECT_EQ(profile::prizeFor(1, 8), 1500);
  for (int rank = 2; rank <= 12; ++rank) {
    EXPECT_LE(profile::prizeFor(rank, 12), profile::prizeFor(rank - 1, 12));
    EXPECT_GT(profile::prizeFor(rank, 12), 0);
  }
  EXPECT_EQ(profile::prizeFor(0, 8), 0);
}

TEST_F(StandingsTest, AStoredCarNumberOutsideTheCatalogueRacesCarZeroAndKeepsTheStore) {
  prefsDir.store.setInt(profile::kPointer, 7);
  loadRace();
  EXPECT_EQ(controllerOf(player()).carName, "Blue");
  EXPECT_EQ(prefsDir.store.getInt(profile::kPointer), 7);
}

}  // namespace
}  // namespace game::test
