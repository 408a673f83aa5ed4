// Grip, handbrake drift and nitrous of the player's car, on a real car: tables of what the car is
// asked to do and what it then shows (grip values, forces, the slide's drift target, the
// reserve), pinned as numbers.
#include <gtest/gtest.h>

#include "vehicle/car_fixture.h"

namespace game::test {
namespace {

class TractionTest : public CarFixture {
 protected:
  // Every friction value of a wheel holds g.
  static void expectGrip(controller& c, int wheel, float g, float tolerance) {
    const sk::WheelCollider& w = *c.wheel(wheel);
    for (float v : {w.forwardFriction.extremumValue, w.forwardFriction.asymptoteValue,
                    w.sidewaysFriction.extremumValue, w.sidewaysFriction.asymptoteValue})
      EXPECT_NEAR(v, g, tolerance) << "wheel " << wheel;
  }
  // Forces the drivetrain added in this frame (downforce taken out), waiting for the next step.
  static sk::Vec3 pushOf(sk::GameObject& car) {
    auto& rb = *car.getComponent<sk::Rigidbody>();
    sk::Vec3 down = -car.transform().up() * 10.0f * glm::length(rb.velocity());
    return rb.pendingForce() - down;
  }
};

TEST_F(TractionTest, GripOfAllFourWheelsBySpeedAndMultiplier) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(3);
  struct Case {
    float multiplier, kph;
    float grip;  // every wheel's friction a frame later (the speed moves a little meanwhile)
  };
  const Case cases[] = {
      {2, 0, 1.0f},   {2, 75, 1.5f},  {2, 150, 2.0f}, {2, 300, 3.0f},
      {0, 150, 1.0f}, {1, 150, 1.5f}, {4, 75, 2.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "multiplier " << k.multiplier << " at " << k.kph);
    c.handBrakeFrictionMultiplier = k.multiplier;
    setSpeed(car, k.kph);
    frames(1);
    for (int i = 0; i < 4; ++i) expectGrip(c, i, k.grip, 0.02f);
  }
  // Slips and stiffness all come from wheel 0.
  c.wheel(0)->sidewaysFriction.extremumSlip = 0.33f;
  frames(1);
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(c.wheel(i)->sidewaysFriction.extremumSlip, 0.33f);
}

// Handbrake held at 100 km/h going straight, steering 0.4: the front wheels at 1.1, the rear ones
// falling from the grip they had to the drift grip (near nothing without a slide) within a few
// frames, and a push along the car of 25 N per km/h; released, the speed grip is back in the
// next frame.
TEST_F(TractionTest, TheHandbrakeHoldsTheFrontAndLetsTheRearGripFallTowardsTheDrift) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(3);
  struct Frame {
    float rearGrip;  // every friction value of wheels 2 and 3
    float push;      // N along the car's forward direction
  };
  const Frame pinned[] = {{0.2916f, 2500}, {0.3201f, 2500}, {0.3201f, 2500}, {0.3222f, 2500}};
  for (const Frame& f : pinned) {
    SCOPED_TRACE(&f - pinned);
    setSpeed(car, 100);
    im(car).handbrake = true;
    im(car).horizontal = 0.4f;
    frames(1);
    expectGrip(c, 0, 1.1f, 1e-6f);
    expectGrip(c, 1, 1.1f, 1e-6f);
    expectGrip(c, 2, f.rearGrip, 2e-3f);
    expectGrip(c, 3, f.rearGrip, 2e-3f);
    sk::Vec3 push = pushOf(car);
    EXPECT_NEAR(glm::dot(push, car.transform().forward()), f.push, 40.0f);
    EXPECT_NEAR(glm::length(push), f.push, 40.0f) << "along the car only";
  }
  im(car).handbrake = false;
  setSpeed(car, 150);
  frames(1);
  for (int i = 0; i < 4; ++i) expectGrip(c, i, 2.0f, 0.02f);
}

// Thrown sideways at 15 m/s while rolling forwards at 10 m/s: the rear wheels slip past 0.3,
// the smoke flag goes up, and the drift target is the slip, doubled when steering the way the
// car slides and gone when steering against it.
TEST_F(TractionTest, ASlideRaisesTheSmokeAndSetsTheDriftTargetBySteering) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  frames(5);
  setSpeed(car, 60);
  frames(30);  // the wheels roll with the car again
  EXPECT_FALSE(c.playPauseSmoke);
  auto& rb = *car.getComponent<sk::Rigidbody>();
  struct Case {
    float steer;
    float driftTarget;
  };
  const Case cases[] = {{0, 0.987f}, {1, 2.939f}, {-1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steer);
    im(car).horizontal = k.steer;
    rb.setVelocity(car.transform().forward() * 10.0f + car.transform().right() * 15.0f);
    frames(1);
    EXPECT_TRUE(c.playPauseSmoke);
    EXPECT_NEAR(c.driftTarget(), k.driftTarget, 0.01f);
  }
}

// The reserve: empty and held, nothing; 20 s of rest fill it to 10 and no further; held, it
// pushes 5000 N along the car with the flames on for 10 s, then stops.
TEST_F(TractionTest, NitrousFillsInTwentySecondsAndPushesForTen) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  auto& fx = *car.getComponent<carEffects>();
  frames(1);
  struct Phase {
    const char* what;
    float reserveAtStart;
    bool held;
    int frames;
    float reserve;  // after the phase
    bool flames;
    float push;  // N along the car in the phase's last frame
  };
  const Phase phases[] = {
      {"empty and held", 0, true, 10, 0, false, 0},
      {"twenty seconds of rest", 0, false, 1000, 10, false, 0},
      {"a second more of rest", -1, false, 50, 10, false, 0},
      {"the first frame held", 10, true, 1, 9.98f, true, 5000},
      {"nine seconds held", -1, true, 450, 0.98f, true, 5000},
      {"a second more held", -1, true, 50, 0, false, 0},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.what);
    if (p.reserveAtStart >= 0) c.nitrusValue = p.reserveAtStart;
    im(car).boosting = p.held;
    frames(p.frames);
    EXPECT_NEAR(c.nitrusValue, p.reserve, 0.03f);
    EXPECT_EQ(c.nitrusFlag, p.flames);
    EXPECT_EQ(fx.nitrusSmoke[0]->isEmitting(), p.flames);
    EXPECT_NEAR(glm::dot(pushOf(car), car.transform().forward()), p.push, 1.0f);
  }
}

}  // namespace
}  // namespace game::test
