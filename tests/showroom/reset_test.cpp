// Putting the open map's car back on its wheels: the on-screen reset through the car's
// controller (looked up 3 s after start, and again after another pick), the car's own ButtonReset
// on R, and the controller's automatic reset of a car left lying on its roof or side.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "showroom/ButtonReset.h"
#include "showroom/ResetCarButton.h"

namespace game::test {
namespace {

class ResetTest : public OpenMapTest {
 protected:
  void SetUp() override {
    OpenMapTest::SetUp();
    load();
    frames(2);
  }
  ResetCarButton& resetter() { return *engine.scene().findObjectOfType<ResetCarButton>(); }
  void clickReset() { engine.scene().find("hud/reset")->getComponent<sk::Button>()->click(); }
  // Lays the car at p with the given Euler angles, still, with its physics body kinematic so that
  // only the reset moves it.
  void pose(sk::Vec3 p, sk::Vec3 euler) {
    controller().rigidbody()->isKinematic = true;
    car()->transform().setPositionAndRotation(p, sk::fromEuler(euler));
  }
  float heading() { return sk::headingOf(car()->transform()); }
  float tilt() {
    return std::acos(std::clamp(car()->transform().up().y, -1.0f, 1.0f)) * sk::kRadToDeg;
  }
};

TEST_F(ResetTest, TheButtonWorksOnlyOnceTheCarIsKnownAndLogsItsController) {
  std::vector<std::string> lines;
  int sink = sk::addLogSink([&](sk::LogLevel, const std::string& l) { lines.push_back(l); });
  pose({5, 4, 5}, {0, 90, 0});
  clickReset();
  EXPECT_NEAR(car()->transform().position().y, 4, 1e-4f);
  seconds(3.1f);
  sk::removeLogSink(sink);
  ASSERT_EQ(resetter().carController.get(), &controller());
  int logged = 0;
  for (auto& l : lines)
    if (l == "carController: " + car()->name + " (CarController)") ++logged;
  EXPECT_EQ(logged, 1);
  clickReset();
  EXPECT_NEAR(car()->transform().position().y, 7, 1e-3f);
  clickReset();
  EXPECT_NEAR(car()->transform().position().y, 10, 1e-3f);
}

struct Lying {
  const char* what;
  sk::Vec3 euler;
  float heading;
};

class ResetPose : public ResetTest, public ::testing::WithParamInterface<Lying> {};

TEST_P(ResetPose, UprightSameHeadingSamePlaceThreeHigher) {
  const Lying& l = GetParam();
  seconds(3.1f);
  const sk::Vec3 at(12.5f, 1.2f, -7.25f);
  pose(at, l.euler);
  clickReset();
  sk::Vec3 p = car()->transform().position();
  EXPECT_NEAR(p.x, at.x, 1e-4f);
  EXPECT_NEAR(p.z, at.z, 1e-4f);
  EXPECT_NEAR(p.y, at.y + 3, 1e-4f);
  EXPECT_NEAR(tilt(), 0, 0.05f);
  EXPECT_NEAR(std::remainder(heading() - l.heading, 360.0f), 0, 0.05f);
  EXPECT_EQ(controller().resetTimer, 0);
  // The car's own ButtonReset (R) does the same pose reset.
  pose(at, l.euler);
  car()->getComponent<ButtonReset>()->ResetCar();
  EXPECT_NEAR(car()->transform().position().y, at.y + 3, 1e-4f);
  EXPECT_NEAR(std::remainder(heading() - l.heading, 360.0f), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Reset, ResetPose,
                         ::testing::Values(Lying{"roof", {0, 90, 180}, 90},
                                           Lying{"side", {0, 90, 90}, 90},
                                           Lying{"pitched_and_rolled", {35, 200, -60}, 200},
                                           Lying{"on_its_nose", {90, 30, 0}, 30},
                                           Lying{"upright", {0, 300, 0}, 300}),
                         [](const auto& param) { return std::string(param.param.what); });

// The player's pick replaces the car; the reset button follows it to the new one.
TEST_F(ResetTest, ACarRespawnedAfterTheLookUpIsTheOneReset) {
  seconds(3.1f);
  sk::GameObject* first = car();
  selection().ShowSelectedCar();
  frames(1);
  ASSERT_NE(car(), first);
  pose({4, 2, 6}, {0, 30, 180});
  clickReset();
  EXPECT_NEAR(car()->transform().position().y, 5, 1e-4f);
  EXPECT_NEAR(tilt(), 0, 0.05f);
  EXPECT_EQ(resetter().carController.get(), &controller());
}

TEST_F(ResetTest, ACarLeftOnItsRoofPutsItselfBackAfterAFewSeconds) {
  car()->transform().setPositionAndRotation({-20, 1.5f, -18}, sk::fromEuler({0, 45, 180}));
  controller().rigidbody()->setVelocity(sk::Vec3(0));
  seconds(2);
  EXPECT_GT(tilt(), 150);  // still lying there
  seconds(2.5f);
  EXPECT_LT(tilt(), 20);
  EXPECT_NEAR(std::remainder(heading() - 45, 360.0f), 0, 3);
  seconds(2);
  EXPECT_TRUE(controller().isGrounded);
}

}  // namespace
}  // namespace game::test
