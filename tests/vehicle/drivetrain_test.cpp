// The drivetrain on a real car: brakes and drag, engine speed and limiter, the gearbox, steering
// geometry, the drive split, and what a car tagged "AI" skips.
#include <gtest/gtest.h>

#include <set>

#include "support/log_capture.h"
#include "vehicle/car_fixture.h"
#include "vehicle/drivetrain_steps.h"
#include "vehicle/smoothing.h"

namespace game::test {
namespace {

class DrivetrainTest : public CarFixture {};

// Counts the gear read-out notices a race manager would get.
class GearReadout : public sk::Component {
 public:
  int calls = 0;
  void changeGear() { ++calls; }
  static void describe(sk::ComponentBuilder<GearReadout>& b) {
    b.op("changeGear", &GearReadout::changeGear);
  }
};

TEST(SmoothingStep, ClosesAFixedShareOfTheGapAndNeverOvershoots) {
  // T = 0.09 at 60 frames per second closes about 5.4 % of the gap.
  EXPECT_NEAR(smoothStep(0, 1000, 0.09f, 1.0f / 60), 54.0f, 1.0f);
  EXPECT_NEAR(smoothStep(0, 1000, 0.09f, 1.0f / 60),
              smoothStep(5000, 6000, 0.09f, 1.0f / 60) - 5000, 1e-2f);
  for (float dt : {0.001f, 0.02f, 0.3f, 5.0f}) {
    float r = smoothStep(100, 900, 0.05f, dt);
    EXPECT_GE(r, 100);
    EXPECT_LE(r, 900);
  }
  EXPECT_FLOAT_EQ(smoothStep(3, 7, 0, 0.02f), smoothStep(3, 7, 0.0001f, 0.02f));  // T floor
}

TEST_F(DrivetrainTest, WithoutThrottleTheCarCoastsOnDragAndAHoldingBrake) {
  sk::GameObject& car = spawn("Test");
  frames(5);
  for (float kph : {0.0f, 80.0f}) {
    SCOPED_TRACE(kph);
    setSpeed(car, kph);
    frames(2);
    EXPECT_FLOAT_EQ(car.getComponent<sk::Rigidbody>()->drag, 0.1f);
    EXPECT_FLOAT_EQ(drive(car).drivePower(), 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(drive(car).wheel(i)->brakeTorque, 10.0f);
  }
  im(car).vertical = 0.3f;
  frames(1);
  EXPECT_FLOAT_EQ(car.getComponent<sk::Rigidbody>()->drag, 0.005f);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(drive(car).wheel(i)->brakeTorque, 0.0f);
}

TEST_F(DrivetrainTest, ReverseInputBrakesHardAtSpeedAndDrivesBackwardsBelowTenKph) {
  sk::GameObject& car = spawn("Test");
  frames(5);
  struct Case {
    float kph;
    float brake;
  };
  for (Case c : {Case{30, 500}, Case{9, 0}}) {
    SCOPED_TRACE(c.kph);
    im(car).vertical = 0;
    setSpeed(car, c.kph);
    frames(1);  // KPH now reads the speed the brake rule looks at
    setSpeed(car, c.kph);
    im(car).vertical = -1;
    frames(1);
    EXPECT_NEAR(drive(car).KPH, c.kph, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(drive(car).wheel(i)->brakeTorque, c.brake);
    EXPECT_LT(drive(car).drivePower(), 0);
    EXPECT_FLOAT_EQ(drive(car).wheel(0)->motorTorque, drive(car).drivePower() * 0.5f);
  }
  // Held below 10 km/h the negative torque stops the car and drives it backwards; reverse
  // follows the wheels' average turning backwards.
  for (int i = 0; i < 200 && !drive(car).reverse; ++i) {
    bool before = drive(car).wheelsAverageRpm() < 0;
    frames(1);
    if (drive(car).reverse) {
      EXPECT_FALSE(before);
    }
  }
  EXPECT_TRUE(drive(car).reverse);
  EXPECT_LT(drive(car).wheelsAverageRpm(), 0);
  frames(60);
  EXPECT_LT(glm::dot(car.getComponent<sk::Rigidbody>()->velocity(), car.transform().forward()),
            -1.0f);
}

TEST(EngineSpeedStep, LimiterEngagesAtMaxAndLetsGoBelowMaxMinus450) {
  const float dt = 1.0f / 60, maxRPM = 7000;
  // Below the limit the engine follows the wheels through the gear, from 1000 rpm at rest.
  EngineSpeed e = engineSpeedStep(2000, false, 2000, maxRPM, 0, 2.0f, 0.09f, dt);
  EXPECT_FLOAT_EQ(e.rpm, smoothStep(2000, 1000, 0.09f, dt));
  EXPECT_FALSE(e.limiter);
  EXPECT_FALSE(e.falling);
  e = engineSpeedStep(3000, false, 3000, maxRPM, -500, 2.0f, 0.09f, dt);  // |wheelsRPM|
  EXPECT_FLOAT_EQ(e.rpm, smoothStep(3000, 500 * 3.6f * 2 + 1000, 0.09f, dt));
  // Exactly at maxRPM: the limiter branch, pulling towards maxRPM - 500.
  e = engineSpeedStep(maxRPM, false, maxRPM, maxRPM, 5000, 2.0f, 0.09f, dt);
  EXPECT_FLOAT_EQ(e.rpm, smoothStep(maxRPM, maxRPM - 500, 0.05f, dt));
  EXPECT_TRUE(e.limiter);
  EXPECT_TRUE(e.falling);
  // Engaged, it holds until the speed ends a step below maxRPM - 450.
  float r = maxRPM;
  bool flag = true;
  int steps = 0;
  while (flag && steps < 100) {
    EngineSpeed s = engineSpeedStep(r, flag, r, maxRPM, 5000, 2.0f, 0.09f, dt);
    EXPECT_EQ(s.limiter, s.rpm >= maxRPM - 450);
    r = s.rpm, flag = s.limiter, ++steps;
  }
  EXPECT_LT(r, maxRPM - 450);
  EXPECT_GT(r, maxRPM - 500);
  // The ceiling: never above maxRPM + 1000.
  e = engineSpeedStep(20000, false, 20000, maxRPM, 0, 1, 0.09f, dt);
  EXPECT_FLOAT_EQ(e.rpm, maxRPM + 1000);
}

TEST(Gearbox, ShiftsUpOnlyStrictlyAboveMaxAtTheGearsSpeedAndNeverFromTopOrReverse) {
  const std::vector<float> gears{3, 2, 1.5f, 1}, speeds{40, 70, 100};
  struct Case {
    const char* what;
    int gear;
    float rpm, kph;
    bool reverse, grounded;
    int expect;
  };
  const Case cases[] = {
      {"above max at the change speed", 1, 7001, 70, false, true, 2},
      {"exactly max", 1, 7000, 90, false, true, 1},
      {"too slow for the gear", 1, 7500, 69.9f, false, true, 1},
      {"top gear", 3, 7500, 200, false, true, 3},
      {"below the top gear, over max", 2, 7500, 100, false, true, 3},
      {"in reverse", 1, 7500, 90, true, true, 1},
      {"one wheel in the air, over max", 1, 7500, 90, false, false, 1},
      {"one wheel in the air, under min", 2, 1000, 10, false, false, 2},
      {"under min", 2, 2999, 10, false, true, 1},
      {"under min in gear 0", 0, 1000, 0, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shiftedGear(c.gear, c.rpm, 7000, 3000, c.reverse, c.kph, gears, speeds, c.grounded),
              c.expect);
  }
  // A gear outside the template's lists is a fault of the step that reads it.
  EXPECT_THROW(elementAt(gears, 4, "gears"), sk::StepFault);
  EXPECT_THROW(shiftedGear(2, 7500, 7000, 3000, false, 90, gears, {40}, true), sk::StepFault);
}

TEST_F(DrivetrainTest, AWheelInTheAirStopsEveryShift) {
  for (bool airborne : {false, true}) {
    SCOPED_TRACE(airborne);
    sk::GameObject& car = spawn("Test", sk::Vec3(airborne ? 20 : 0, 0.02f, 0));
    frames(10);
    controller& c = drive(car);
    int gear = c.gearNum;
    if (airborne) {
      // A wheel whose suspension and tyre no longer reach the ground.
      c.wheel(3)->radius = 0.01f;
      c.wheel(3)->suspensionDistance = 0;
      frames(1);
      ASSERT_FALSE(c.wheel(3)->isGrounded());
    }
    gear = c.gearNum;
    setSpeed(car, 150);
    c.engineRPM = c.maxRPM + 900;  // over the limit: only the gearbox decides
    frames(1);
    EXPECT_EQ(c.gearNum, airborne ? gear : gear + 1);
  }
}

TEST(SteeringGeometry, AckermannAnglesAtRestAndAtSpeed) {
  struct Case {
    float h, radius, wheel0, wheel1;
  };
  const Case cases[] = {
      {1, 6, 20.7f, 25.9f},     {-1, 6, -25.9f, -20.7f},   {1, 11, 12.2f, 14.0f},
      {-1, 11, -14.0f, -12.2f}, {0.5f, 6, 10.35f, 12.95f}, {0, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " radius " << c.radius);
    SteerAngles a = ackermannAngles(c.h, c.radius);
    EXPECT_NEAR(a.left, c.wheel0, 0.06f);
    EXPECT_NEAR(a.right, c.wheel1, 0.06f);
  }
  SteerAngles full = ackermannAngles(1, 6), half = ackermannAngles(0.5f, 6);
  EXPECT_FLOAT_EQ(half.left, full.left * 0.5f);
  EXPECT_FLOAT_EQ(half.right, full.right * 0.5f);
  EXPECT_EQ(ackermannAngles(0, 11).left, 0.0f);
}

TEST_F(DrivetrainTest, TheTurningRadiusFollowsTheSpeedEverySevenTenthsOfASecond) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  im(car).horizontal = 1;
  frames(2);
  EXPECT_FLOAT_EQ(c.turningRadius(), 6);
  EXPECT_NEAR(c.wheel(0)->steerAngle, 20.7f, 0.05f);
  EXPECT_NEAR(c.wheel(1)->steerAngle, 25.9f, 0.05f);
  im(car).horizontal = 0;
  // Held at 100 km/h, the radius reads 11 m after the routine's next wake-up.
  for (int i = 0; i < 40; ++i) {
    setSpeed(car, 100);
    frames(1);
  }
  EXPECT_NEAR(c.turningRadius(), 11, 0.1f);
  EXPECT_FLOAT_EQ(c.wheel(0)->steerAngle, 0);
  EXPECT_FLOAT_EQ(c.wheel(1)->steerAngle, 0);
}

TEST_F(DrivetrainTest, DriveTorqueIsSplitOverTheDrivenWheelsOnly) {
  sk::GameObject& car = spawn("Test");
  frames(2);
  std::array<sk::Ref<sk::WheelCollider>, 4> w;
  for (int i = 0; i < 4; ++i) w[i] = drive(car).wheel(i);
  struct Case {
    driveType d;
    std::array<float, 4> motor;
  };
  const float kUntouched = 77;
  const Case cases[] = {
      {driveType::frontWheelDrive, {500, 500, kUntouched, kUntouched}},
      {driveType::rearWheelDrive, {kUntouched, kUntouched, 500, 500}},
      {driveType::allWheelDrive, {250, 250, 250, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.d));
    for (auto& wheel : w) wheel->motorTorque = kUntouched;
    applyDrive(w, c.d, 1000, 10);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(w[i]->motorTorque, c.motor[i]) << "wheel " << i;
      EXPECT_FLOAT_EQ(w[i]->brakeTorque, 10);
    }
  }
  // The car itself is front-wheel driven: a quarter of nothing never reaches the rear.
  for (auto& wheel : w) wheel->motorTorque = kUntouched;
  im(car).vertical = 1;
  frames(1);
  EXPECT_EQ(drive(car).driveKind(), driveType::frontWheelDrive);
  EXPECT_FLOAT_EQ(w[0]->motorTorque, drive(car).drivePower() * 0.5f);
  EXPECT_FLOAT_EQ(w[2]->motorTorque, kUntouched);
}

TEST_F(DrivetrainTest, AnAICarRunsTheDrivetrainButNeverGripNitrousOrTheGearReadout) {
  sk::GameObject& manager = scene().createObject("raceManager");
  manager.tag = "gameManager";
  GearReadout& readout = manager.addComponent<GearReadout>();
  sk::GameObject& ai = spawn("AI", sk::Vec3(-10, 0.02f, 0), "ai");
  sk::GameObject& player = spawn("Test", sk::Vec3(10, 0.02f, 0), "player");
  const sk::WheelFrictionCurve templateCurve = drive(ai).wheel(2)->sidewaysFriction;
  // No track: the AI car holds its constant throttle straight ahead.
  std::set<int> aiGears{drive(ai).gearNum};
  for (int i = 0; i < 400; ++i) {
    im(ai).boosting = true;
    im(player).vertical = 1;
    frames(1);
    aiGears.insert(drive(ai).gearNum);
  }
  EXPECT_GT(aiGears.size(), 1u);  // it shifted: down to gear 0 at the start, then up
  EXPECT_GT(drive(ai).KPH, 20);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drive(ai).wheel(i)->sidewaysFriction, templateCurve);
    EXPECT_NE(drive(player).wheel(i)->sidewaysFriction, templateCurve);
  }
  EXPECT_EQ(drive(ai).nitrusValue, 0);
  EXPECT_FALSE(drive(ai).nitrusFlag);
  EXPECT_GT(drive(player).nitrusValue, 0);
  // Only the player's gear and reverse changes reach the race manager.
  EXPECT_GT(readout.calls, 0);
  int before = readout.calls;
  player.tag = "AI";
  frames(200);
  EXPECT_EQ(readout.calls, before);
}

TEST_F(DrivetrainTest, WithoutARaceManagerTheCarShiftsAndNothingFaults) {
  sk::test::LogCapture log;
  sk::GameObject& car = spawn("Test");
  std::set<int> gears;
  for (int i = 0; i < 500; ++i) {
    im(car).vertical = 1;
    frames(1);
    gears.insert(drive(car).gearNum);
  }
  EXPECT_EQ(gears, (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(DrivetrainTest, AMissingWheelIsAStepFaultWithALogLineNotACrash) {
  sk::test::LogCapture log;
  sk::GameObject* t = engine.findTemplate("car_sprinter");
  sk::GameObject& car = scene().instantiate(*t, sk::Vec3(0, 0.02f, 0), sk::Quat(1, 0, 0, 0));
  (void)car;
  sk::GameObject& broken = scene().createObject("broken");
  broken.addComponent<sk::Rigidbody>();
  scene().createObject("wheelColliders", &broken.transform());
  scene().createObject("wheelMeshes", &broken.transform());
  broken.addComponent<inputManager>();
  broken.addComponent<controller>();
  frames(3);
  EXPECT_GE(log.count("has no child '0'"), 1);
}

}  // namespace
}  // namespace game::test

SK_REGISTER_COMPONENT_AS(game::test::GearReadout, "TestGearReadout")
