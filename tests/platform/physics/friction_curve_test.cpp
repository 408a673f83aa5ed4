/*
 * Checks the tyre maths by itself, with no engine or scene. The first three tests pin down the
 * friction curve: its shape around the named points, the default values, and the repair of
 * unusable curves. The other two cover slip computed from ground and tread speed, and a brake that
 * may stop a wheel but not turn it the other way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/friction_curve.h"
#include "platform/physics/tyre_model.h"

namespace sk::test {
namespace {

TEST(FrictionCurve, TakesItsValuesAtTheNamedPointsAndIsFlatBeyond) {
  // The stiffness of 2 does not show in the values below: evaluate() and peak() leave it out.
  WheelFrictionCurve c{0.3f, 1.2f, 0.9f, 0.6f, 2};
  EXPECT_FLOAT_EQ(c.evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.evaluate(0.3f), 1.2f);
  EXPECT_FLOAT_EQ(c.evaluate(-0.3f), 1.2f);  // symmetric in the slip's sign
  EXPECT_FLOAT_EQ(c.evaluate(0.9f), 0.6f);
  for (float s : {0.95f, 2.0f, 50.0f, 1e6f}) EXPECT_FLOAT_EQ(c.evaluate(s), 0.6f) << s;
  // Zero slope at both points, monotonic in between.
  EXPECT_NEAR(c.evaluate(0.3f - 1e-3f), 1.2f, 1e-4f);
  // A straight fall from 1.2 to 0.6 would miss by 0.001 here, ten times the tolerance.
  EXPECT_NEAR(c.evaluate(0.9f - 1e-3f), 0.6f, 1e-4f);
  float prev = 0;
  for (float s = 0.01f; s < 0.3f; s += 0.01f) {
    EXPECT_GT(c.evaluate(s), prev) << s;
    prev = c.evaluate(s);
  }
  for (float s = 0.31f; s < 0.9f; s += 0.01f) {
    EXPECT_LT(c.evaluate(s), prev) << s;
    prev = c.evaluate(s);
  }
  EXPECT_FLOAT_EQ(c.peak(), 1.2f);
}

TEST(FrictionCurve, DefaultsMatchTheTyreTable) {
  EXPECT_EQ(kDefaultForwardFriction, (WheelFrictionCurve{0.4f, 1, 0.8f, 0.5f, 1}));
  EXPECT_EQ(kDefaultSidewaysFriction, (WheelFrictionCurve{0.2f, 1, 0.5f, 0.75f, 1}));
}

TEST(FrictionCurve, BadCurvesAreMadeSafe) {
  struct Case {
    WheelFrictionCurve in;
    const char* fault;
  };
  const float nan = std::nanf("");
  Case cases[] = {
      {{0.8f, 1, 0.4f, 0.5f, 1}, "asymptote slip below"},
      {{0, 1, 0.8f, 0.5f, 1}, "extremum slip"},
      {{nan, 1, 0.8f, 0.5f, 1}, "finite"},
      {{0.4f, -1, 0.8f, 0.5f, 1}, "negative"},
      {{0.4f, 1, 0.8f, 0.5f, INFINITY}, "finite"},
  };
  for (auto& c : cases) {
    WheelFrictionCurve curve = c.in;
    const char* problem = nullptr;
    // The curve is repaired in place, so the checks below read the repaired copy, not c.in.
    EXPECT_FALSE(sanitizeFrictionCurve(curve, kDefaultForwardFriction, &problem));
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(std::string(problem).find(c.fault), std::string::npos) << problem;
    EXPECT_LE(curve.extremumSlip, curve.asymptoteSlip);
    for (float s : {0.0f, 0.1f, 0.4f, 0.6f, 0.8f, 1.0f, 5.0f}) {
      float v = curve.evaluate(s);
      EXPECT_TRUE(std::isfinite(v) && v >= 0) << s;
    }
  }
  WheelFrictionCurve good = kDefaultSidewaysFriction;
  EXPECT_TRUE(sanitizeFrictionCurve(good, kDefaultSidewaysFriction));
  EXPECT_EQ(good, kDefaultSidewaysFriction);
}

TEST(TyreModel, SlipSignsAndTheFloorAtRest) {
  EXPECT_FLOAT_EQ(forwardSlipOf(0, 0), 0);
  EXPECT_GT(forwardSlipOf(10, 5), 0);        // braking: the ground outruns the tread
  EXPECT_LT(forwardSlipOf(5, 10), 0);        // spinning up
  EXPECT_FLOAT_EQ(forwardSlipOf(10, 0), 1);  // locked
  EXPECT_FLOAT_EQ(sidewaysSlipOf(-2, 10, 10), -0.2f);
  // At rest the floor takes the place of the speed as divisor, so a small sideways drift still
  // gives a finite slip.
  EXPECT_FLOAT_EQ(sidewaysSlipOf(0.1f, 0, 0), 0.1f / kSlipSpeedFloor);
}

TEST(TyreModel, ABrakeNeverReversesTheSpin) {
  for (float brake : {10.0f, 500.0f, 30000.0f}) {
    // With inertia 1.2 and a step of 0.02, a brake of 10 takes 0.17 off the spin of 3, but 500
    // would take 8.3 and overshoot zero if it were not limited.
    EXPECT_EQ(spinInAir(3, 0, brake, 1.2f, 0.02f) >= 0, true) << brake;
    EXPECT_LE(spinInAir(-3, 0, brake, 1.2f, 0.02f), 0) << brake;
  }
  TyreInput in;
  in.forwardSpeed = -0.2f;  // rolling back a little
  in.load = 3000;
  in.radius = 0.34f;
  in.inertia = 1.2f;
  in.brakeTorque = 30000;
  in.forwardMass = in.sidewaysMass = 300;
  in.dt = 0.004f;
  in.forward = &kDefaultForwardFriction;
  in.sideways = &kDefaultSidewaysFriction;
  // The starting spin matches the ground speed at this radius, so the wheel rolls without slip
  // until the brake acts.
  TyreState s = beginTyreStep(in, -0.2f / 0.34f);
  float df = 0, ds = 0;
  passTyre(s, in, df, ds);
  EXPECT_EQ(spinOf(s, in), 0);
  EXPECT_GT(df, 0);                        // stops the rolling back
  // 300 * 0.2 / 0.004 = 15000 N stops 300 kg within the step; the extra 1 N is for rounding.
  EXPECT_LE(df, 300 * 0.2f / 0.004f + 1);  // never more than stops it
}

}  // namespace
}  // namespace sk::test
