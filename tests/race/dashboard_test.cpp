// Dashboard, countdown and the finish detector on a race built in code.
#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "race/number_format.h"
#include "race/race_fixture.h"

namespace game::test {
namespace {

using DashboardTest = RaceTest;

TEST(NumberPattern, RoundsHalvesAwayFromZeroWithoutDecimals) {
  struct {
    float v;
    const char* text;
  } cases[] = {{0, "0"},      {0.49f, "0"},   {0.5f, "1"}, {2.5f, "3"},    {-0.4f, "0"},
               {-0.5f, "-1"}, {99.7f, "100"}, {NAN, "0"},  {INFINITY, "0"}};
  for (auto& c : cases) EXPECT_EQ(formatWhole(c.v), c.text) << c.v;
}

TEST_F(DashboardTest, NeedleGearAndGaugeFollowThePlayersCar) {
  RaceView v = loadRace();
  steps(1);
  EXPECT_EQ(v.kph->text, "0");  // written from the first step on
  // Standing still, the car shifts down out of gear 1 at once: the change writes "1".
  EXPECT_EQ(v.gear->text, "1");
  controller& rr = controllerOf(player());

  rr.engineRPM = 5000;
  v.manager->updateNeedle();
  EXPECT_NEAR(v.needle->transform().eulerAngles().z, 360 - 89.5f, 1e-3);
  rr.engineRPM = 0;
  v.manager->updateNeedle();
  EXPECT_NEAR(v.needle->transform().eulerAngles().z, 32, 1e-3);

  rr.gearNum = 3;
  rr.reverse = true;
  v.manager->changeGear();
  EXPECT_EQ(v.gear->text, "R");
  rr.reverse = false;
  v.manager->changeGear();
  EXPECT_EQ(v.gear->text, "4");
  rr.gearNum = 0;
  v.manager->changeGear();
  EXPECT_EQ(v.gear->text, "1");

  rr.nitrusValue = 9;
  v.manager->nitrusUI();
  EXPECT_FLOAT_EQ(v.gauge->value(), 0.2f);
}

// Game time at which the read-out first showed each text, and whether the cars were frozen.
struct Phase {
  std::string text;
  float at;
  bool frozen;
};

std::vector<Phase> runCountdown(RaceTest& t, RaceView& v, float seconds) {
  std::vector<Phase> out;
  int n = static_cast<int>(std::lround(seconds / sk::Time::kFixedStep));
  for (int i = 1; i <= n; ++i) {
    t.steps(1);
    if (out.empty() || out.back().text != v.countdown->text ||
        out.back().frozen != v.manager->carsFrozen())
      out.push_back({v.countdown->text, i * sk::Time::kFixedStep, v.manager->carsFrozen()});
  }
  return out;
}

TEST_F(DashboardTest, CountdownShowsItsPhasesAndHoldsTheCarsUntilZero) {
  RaceView v = loadRace();
  std::vector<Phase> got = runCountdown(*this, v, 10);
  std::vector<Phase> want = {{"4", 0.02f, true}, {"3", 0.52f, true},  {"2", 1.52f, true},
                             {"1", 2.52f, true}, {"GO!", 3.0f, true}, {"GO!", 4.0f, false},
                             {"", 5.02f, false}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_NEAR(got[i].at, want[i].at, 0.021f) << i;  // one step either way of float rounding
    EXPECT_EQ(got[i].frozen, want[i].frozen) << i;
  }
  // The cars drive off once released.
  EXPECT_FALSE(player().getComponent<sk::Rigidbody>()->isKinematic);
}

TEST_F(DashboardTest, FreezeAndReleaseTouchTheRigidBodiesOnce) {
  RaceView v = loadRace({.timeLeft = 0.5f});
  steps(1);
  auto* body = aiCars()[0]->getComponent<sk::Rigidbody>();
  ASSERT_TRUE(body->isKinematic);
  body->isKinematic = false;  // a second freeze would set it again
  steps(5);
  EXPECT_FALSE(body->isKinematic);
  seconds(0.5f);
  ASSERT_FALSE(v.manager->carsFrozen());
  body->isKinematic = true;  // a second release would clear it again
  steps(5);
  EXPECT_TRUE(body->isKinematic);
}

TEST_F(DashboardTest, ACountdownStartingAtOrBelowZeroNeverFreezes) {
  RaceView v = loadRace({.timeLeft = 0});
  steps(2);
  EXPECT_FALSE(v.manager->carsFrozen());
  EXPECT_FALSE(player().getComponent<sk::Rigidbody>()->isKinematic);
  EXPECT_EQ(v.countdown->text, "GO!");
}

TEST_F(DashboardTest, ACountdownAtOrBelowMinusFiveDoesNothing) {
  RaceView v = loadRace({.timeLeft = -5});
  steps(10);
  EXPECT_EQ(v.countdown->text, "ready");
  EXPECT_FALSE(v.manager->carsFrozen());
}

TEST(FinishProgress, StepsOfTheNearestNodeCountForwardsBackwardsOrNotAtAll) {
  struct {
    int from, to, n, step;
  } cases[] = {
      {0, 1, 40, 1},   {39, 0, 40, 1},  // over the line is one step on
      {0, 39, 40, -1}, {5, 2, 40, -3},  // reversing takes progress away
      {3, 7, 40, 4},   {3, 8, 40, 0},   // more than a tenth of the track is a short cut
      {0, 20, 40, 0},  {4, 4, 40, 0},  {0, 1, 1, 0},
  };
  for (auto& c : cases)
    EXPECT_EQ(finishTrigger::progressStep(c.from, c.to, c.n), c.step) << c.from << "->" << c.to;
}

// A car whose nearest node the test sets by hand (an untagged car's input leaves it alone).
class FinishLineTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    loadRace({.aiNodes = {2}, .timeLeft = 100});
    car = aiCars()[0];
    car->tag = "Untagged";
    line = &engine.scene().createObject("line");
    line->tag = "Finish";
    lineCollider = &line->addComponent<sk::BoxCollider>();
    other = &engine.scene().createObject("wall");
    otherCollider = &other->addComponent<sk::BoxCollider>();
  }
  void driveThrough(std::vector<int> nodes) {
    for (int n : nodes) {
      inputOf(*car).currentNode = n;
      steps(1);
    }
  }
  finishTrigger& trigger() { return *car->getComponent<finishTrigger>(); }
  bool finished() { return controllerOf(*car).hasFinished; }

  sk::GameObject* car = nullptr;
  sk::GameObject* line = nullptr;
  sk::GameObject* other = nullptr;
  sk::Collider* lineCollider = nullptr;
  sk::Collider* otherCollider = nullptr;
};

TEST_F(FinishLineTest, TheLineCountsOnlyAfterMostOfTheLap) {
  // Reversing over the line right after the start.
  driveThrough({2, 1, 0, 39, 38});
  trigger().onTriggerEnter(*lineCollider);
  EXPECT_FALSE(finished());
  // Cutting across the infield to the last nodes.
  driveThrough({38, 20, 39, 0});
  trigger().onTriggerEnter(*lineCollider);
  EXPECT_FALSE(finished());
  // The whole lap.
  std::vector<int> lap;
  for (int i = 1; i < 40; ++i) lap.push_back(i);
  lap.push_back(0);
  driveThrough(lap);
  trigger().onTriggerEnter(*otherCollider);
  EXPECT_FALSE(finished());  // not the line
  trigger().onTriggerEnter(*lineCollider);
  EXPECT_TRUE(finished());
  trigger().onTriggerEnter(*lineCollider);
  EXPECT_TRUE(finished());
}

}  // namespace
}  // namespace game::test
