// Grip, handbrake drift and nitrous of the player's car, on a real car.
#include <gtest/gtest.h>

#include "vehicle/car_fixture.h"
#include "vehicle/smoothing.h"

namespace game::test {
namespace {

class TractionTest : public CarFixture {
 protected:
  static void expectGrip(controller& c, int wheel, float g) {
    const sk::WheelCollider& w = *c.wheel(wheel);
    EXPECT_FLOAT_EQ(w.forwardFriction.extremumValue, g) << "wheel " << wheel;
    EXPECT_FLOAT_EQ(w.forwardFriction.asymptoteValue, g) << "wheel " << wheel;
    EXPECT_FLOAT_EQ(w.sidewaysFriction.extremumValue, g) << "wheel " << wheel;
    EXPECT_FLOAT_EQ(w.sidewaysFriction.asymptoteValue, g) << "wheel " << wheel;
  }
  // Forces the drivetrain added in this frame (downforce taken out), waiting for the next step.
  static sk::Vec3 pushOf(sk::GameObject& car) {
    auto& rb = *car.getComponent<sk::Rigidbody>();
    sk::Vec3 down = -car.transform().up() * 10.0f * glm::length(rb.velocity());
    return rb.pendingForce() - down;
  }
};

TEST_F(TractionTest, GripGrowsWithSpeedTimesTheMultiplier) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(3);
  for (int i = 0; i < 4; ++i) expectGrip(c, i, c.KPH * 2 / 300 + 1);
  EXPECT_NEAR(c.wheel(0)->forwardFriction.extremumValue, 1, 0.01f);
  struct Case {
    float multiplier, kph, grip;
  };
  for (Case k : {Case{2, 150, 2}, Case{0, 150, 1}, Case{2, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "multiplier " << k.multiplier << " at " << k.kph);
    c.handBrakeFrictionMultiplier = k.multiplier;
    setSpeed(car, k.kph);
    frames(1);
    for (int i = 0; i < 4; ++i) expectGrip(c, i, c.KPH * k.multiplier / 300 + 1);
    EXPECT_NEAR(c.wheel(3)->sidewaysFriction.asymptoteValue, k.grip, 0.02f);
  }
  // Slips and stiffness all come from wheel 0.
  c.wheel(0)->sidewaysFriction.extremumSlip = 0.33f;
  frames(1);
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(c.wheel(i)->sidewaysFriction.extremumSlip, 0.33f);
}

TEST_F(TractionTest, TheHandbrakeKeepsTheFrontAtOnePointOneAndPullsTheRearToTheDriftGrip) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(3);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    setSpeed(car, 100);
    im(car).handbrake = true;
    im(car).horizontal = 0.4f;
    float start = c.wheel(0)->forwardFriction.asymptoteValue;  // the normal grip, then 1.1
    float target = c.driftTarget() * c.handBrakeFrictionMultiplier;
    frames(1);
    expectGrip(c, 0, 1.1f);
    expectGrip(c, 1, 1.1f);
    float g = smoothStep(start, target, 0.7f * kStep, kStep);
    EXPECT_NEAR(g, target + (start - target) * 0.29096f, 1e-4f);
    expectGrip(c, 2, g);
    expectGrip(c, 3, g);
    // The push: 25 units per km/h along the car's forward direction.
    sk::Vec3 push = pushOf(car);
    EXPECT_NEAR(glm::length(push), c.KPH * 25, 1.0f);
    EXPECT_GT(glm::dot(push, car.transform().forward()), 0.999f * glm::length(push));
  }
  EXPECT_NEAR(c.KPH, 100, 1.5f);
  // Released, the speed grip is back on all four wheels in the very next frame.
  im(car).handbrake = false;
  frames(1);
  for (int i = 0; i < 4; ++i) expectGrip(c, i, c.KPH * 2 / 300 + 1);
}

TEST_F(TractionTest, RearWheelsSlidingSidewaysRaiseTheSmokeFlagAndSetTheDriftTarget) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(5);
  setSpeed(car, 60);
  frames(30);  // the wheels roll with the car again
  EXPECT_FALSE(c.playPauseSmoke);
  // Thrown sideways at 15 m/s while rolling forwards at 10 m/s.
  auto& rb = *car.getComponent<sk::Rigidbody>();
  for (float steer : {0.0f, 1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    im(car).horizontal = steer;
    rb.setVelocity(car.transform().forward() * 10.0f + car.transform().right() * 15.0f);
    frames(1);
    sk::WheelHit hit;
    c.wheel(3)->getGroundHit(hit);
    EXPECT_TRUE(c.playPauseSmoke);
    ASSERT_GT(std::abs(hit.sidewaysSlip), 0.3f);
    float expected = (hit.sidewaysSlip < 0 ? 1 - steer : 1 + steer) * std::abs(hit.sidewaysSlip);
    EXPECT_FLOAT_EQ(c.driftTarget(), expected);
  }
}

TEST_F(TractionTest, NitrousFillsInTwentySecondsLastsTenAndPushesOnlyWhileItLasts) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  auto& fx = *car.getComponent<carEffects>();
  frames(1);
  // Empty reserve and the key held: no push, no flames, no refill.
  c.nitrusValue = 0;
  im(car).boosting = true;
  frames(10);
  EXPECT_EQ(c.nitrusValue, 0);
  EXPECT_FALSE(c.nitrusFlag);
  EXPECT_NEAR(glm::length(pushOf(car)), 0, 1e-3f);
  // From empty, 20 s fill it to 10 and it stays there within half a frame's refill.
  im(car).boosting = false;
  frames(1000);
  EXPECT_NEAR(c.nitrusValue, 10, 1e-3f);
  for (int i = 0; i < 50; ++i) {
    frames(1);
    EXPECT_LE(c.nitrusValue, 10 + 0.5f * kStep + 1e-4f);
    EXPECT_GE(c.nitrusValue, 10 - kStep);
  }
  // Spending: one per second, 5000 along the car's forward direction, flames on.
  c.nitrusValue = 10;
  im(car).boosting = true;
  frames(1);
  EXPECT_FLOAT_EQ(c.nitrusValue, 10 - kStep);
  EXPECT_TRUE(c.nitrusFlag);
  EXPECT_NEAR(glm::dot(pushOf(car), car.transform().forward()), 5000, 1.0f);
  EXPECT_TRUE(fx.nitrusSmoke[0]->isEmitting());
  int boosted = 1;
  while (c.nitrusFlag && boosted < 1000) frames(1), ++boosted;
  EXPECT_NEAR(boosted * kStep, 10, 2 * kStep);
  EXPECT_LE(c.nitrusValue, 0);
  EXPECT_GE(c.nitrusValue, -kStep);
  EXPECT_FALSE(fx.nitrusSmoke[0]->isEmitting());
}

}  // namespace
}  // namespace game::test
