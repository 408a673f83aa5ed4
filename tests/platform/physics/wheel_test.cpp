#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "support/log_capture.h"
#include "support/test_car.h"

namespace sk::test {
namespace {

class WheelTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene() { return engine.scene(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(Time::kFixedStep);
  }
  // A car dropped just above flat ground and left to settle for a second.
  TestCar settledCar(float slope = 0) {
    buildGround(scene(), slope);
    TestCar car = buildTestCar(scene(), {0, TestCar::restHeight() + 0.05f, 0});
    car.drive(0, slope != 0 ? 500.0f : 0.0f);
    steps(50);
    return car;
  }
  WheelHit hitOf(const TestCar& car, int wheel) {
    WheelHit h;
    car.wheels[wheel]->getGroundHit(h);
    return h;
  }
};

TEST_F(WheelTest, TheCarSettlesAtItsRestHeightAndStaysStillWithASmallBrake) {
  TestCar car = settledCar();
  EXPECT_NEAR(car.position().y, TestCar::restHeight(), 0.003f);
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->compression(), 0.1f, 0.005f);
    WheelHit h;
    ASSERT_TRUE(w->getGroundHit(h));
    EXPECT_NEAR(h.force, 1200 * 9.81f / 4, 150);  // its share of the weight
    EXPECT_NEAR(h.point.y, 0, 1e-3f);
  }
  // The wheel centre sits one radius above the contact.
  Vec3 pos;
  Quat rot;
  car.wheels[2]->getWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, 0.34f, 0.005f);
  Vec3 start = car.position();
  car.drive(0, 10);
  steps(150);
  EXPECT_LT(glm::length(car.position() - start), 0.005f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.01f);
  EXPECT_TRUE(car.body->isSleeping());
  // Torque wakes it.
  car.drive(300, 0);
  steps(10);
  EXPECT_FALSE(car.body->isSleeping());
  EXPECT_GT(car.forwardSpeed(), 0.05f);
}

TEST_F(WheelTest, MotorTorqueAcceleratesWithNegativeSlipAndBrakesStopItWithPositiveSlip) {
  TestCar car = settledCar();
  car.drive(400, 0);
  float last = 0;
  for (int s = 0; s < 5; ++s) {
    steps(50);
    float v = car.forwardSpeed();
    EXPECT_GT(v, last + 1) << "second " << s;
    last = v;
    WheelHit rear = hitOf(car, 2);
    EXPECT_LT(rear.forwardSlip, 0);
    EXPECT_GT(car.wheels[2]->rpm(), 0);
    EXPECT_NEAR(hitOf(car, 0).forwardSlip, 0, 0.02f);  // undriven wheels roll
  }
  // 800 N m at 0.34 m on 1200 kg: about 2 m/s^2.
  EXPECT_NEAR(last, 9.8f, 1.0f);
  // Rolling wheels turn at ground speed.
  EXPECT_NEAR(car.wheels[0]->rpm(), last / 0.34f * 60 / 6.2831853f, 10);
  EXPECT_NEAR(car.root->transform().position().x, 0, 0.05f);  // straight

  car.drive(0, 1500);
  steps(5);
  EXPECT_GT(hitOf(car, 0).forwardSlip, 0);
  float z = car.position().z;
  float minSpeed = 1e9f;
  for (int i = 0; i < 300; ++i) {
    steps(1);
    minSpeed = std::min(minSpeed, car.forwardSpeed());
    // The body may rock on its springs as it stops; the wheels never turn backwards.
    for (auto* w : car.wheels) ASSERT_GE(w->rpm(), 0) << "step " << i;
    EXPECT_GE(car.position().z, z - 0.01f) << "rolled back at step " << i;
    z = std::max(z, car.position().z);
  }
  EXPECT_GT(minSpeed, -0.05f);
  EXPECT_NEAR(car.forwardSpeed(), 0, 0.01f);
  EXPECT_NEAR(car.wheels[0]->rpm(), 0, 0.5f);
}

TEST_F(WheelTest, AWheelSpinningUpFromRestHasNegativeSlipAndALockedOneOne) {
  TestCar car = settledCar();
  car.drive(1500, 0);  // far more than the tyres hold: wheelspin
  steps(10);
  WheelHit spin = hitOf(car, 3);
  EXPECT_LT(spin.forwardSlip, -0.3f);
  EXPECT_GT(car.wheels[3]->rpm(), car.forwardSpeed() / 0.34f * 60 / 6.2831853f * 1.5f);
  car.drive(0, 0);
  steps(100);
  car.drive(0, 30000);  // locks the wheels at speed
  steps(3);
  EXPECT_NEAR(hitOf(car, 2).forwardSlip, 1, 1e-3f);
  EXPECT_EQ(car.wheels[2]->rpm(), 0);
}

TEST_F(WheelTest, SidewaysSlipGrowsInASlideAndFollowsItsDirection) {
  for (float dir : {1.0f, -1.0f}) {
    Engine e;
    buildGround(e.scene());
    TestCar car = buildTestCar(e.scene(), {0, TestCar::restHeight(), 0});
    for (int i = 0; i < 30; ++i) e.frame(Time::kFixedStep);
    car.body->setVelocity({2 * dir, 0, 20});
    for (int i = 0; i < 2; ++i) e.frame(Time::kFixedStep);
    WheelHit small, big;
    car.wheels[2]->getGroundHit(small);
    car.body->setVelocity({8 * dir, 0, 20});
    for (int i = 0; i < 2; ++i) e.frame(Time::kFixedStep);
    car.wheels[2]->getGroundHit(big);
    EXPECT_GT(small.sidewaysSlip * dir, 0.02f) << dir;
    EXPECT_GT(big.sidewaysSlip * dir, small.sidewaysSlip * dir * 2) << dir;
    EXPECT_NEAR(big.sidewaysDir.x, 1, 0.05f);
    // The slide stays on its wheels and settles.
    for (int i = 0; i < 150; ++i) e.frame(Time::kFixedStep);
    EXPECT_NEAR(car.position().y, TestCar::restHeight(), 0.01f);
    EXPECT_GT(car.root->transform().up().y, 0.99f);
  }
}

TEST_F(WheelTest, SteeringTurnsTheCarAlongItsWheels) {
  TestCar car = settledCar();
  car.drive(600, 0);
  steps(200);
  car.drive(150, 0, 6);  // positive: to the right
  steps(100);
  float v = car.forwardSpeed();
  ASSERT_GT(v, 8);
  float kinematic = v * std::tan(6 * kDegToRad) / (1.3f + 1.25f);
  EXPECT_NEAR(car.body->angularVelocity().y, kinematic, kinematic * 0.35f);
  EXPECT_GT(car.body->angularVelocity().y, 0);
  EXPECT_LT(std::fabs(hitOf(car, 2).sidewaysSlip), 0.2f);
  EXPECT_GT(car.root->transform().up().y, 0.99f);
  // The visible wheel turns with the steer angle.
  Vec3 pos;
  Quat rot;
  car.wheels[0]->getWorldPose(pos, rot);
  Vec3 wheelFwd = rot * Vec3(1, 0, 0);  // the axle, free of the spin
  Vec3 bodyRight = car.root->transform().right();
  EXPECT_NEAR(std::acos(std::clamp(glm::dot(wheelFwd, bodyRight), -1.0f, 1.0f)) * kRadToDeg, 6,
              0.5f);
}

TEST_F(WheelTest, ABrakedCarSitsStillOnASlope) {
  TestCar car = settledCar(10);
  Vec3 start = car.position();
  steps(250);
  EXPECT_LT(glm::length(car.position() - start), 0.005f);
  // Released, it rolls down (the nose points down the slope).
  car.drive(0, 0);
  steps(100);
  EXPECT_GT(car.forwardSpeed(), 1);
}

TEST_F(WheelTest, KinematicCarsKeepTheirWheelsOnTheGroundAndStartFromRest) {
  TestCar car = settledCar();
  car.body->isKinematic = true;
  car.drive(800, 0);
  steps(20);
  EXPECT_NEAR(car.position().z, 0, 1e-4f);
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  EXPECT_EQ(car.wheels[2]->rpm(), 0);
  car.body->isKinematic = false;
  steps(50);
  EXPECT_GT(car.forwardSpeed(), 1);
}

// Wheels find what is under them among the moving objects (kinematic platforms, one longer than
// the rest) as well as among the still ones, and a static collider moved by hand where it went.
TEST_F(WheelTest, WheelsStandOnPlatformsAndOnAStaticBoxMovedByHand) {
  auto platform = [&](Vec3 at, Vec3 size, bool kinematic) -> GameObject& {
    GameObject& g = scene().createObject("platform");
    g.transform().setPosition(at - Vec3(0, size.y / 2, 0));
    g.addComponent<BoxCollider>().size = size;
    if (kinematic) g.addComponent<Rigidbody>().isKinematic = true;
    return g;
  };
  struct Case {
    Vec3 top;  // centre of the platform's top face
    Vec3 size;
    bool kinematic;
  };
  const Case cases[] = {
      {{0, 0, 0}, {6, 1, 8}, true},
      {{12, 1, 30}, {6, 1, 8}, true},
      {{-12, 2, 60}, {6, 1, 100}, true},  // longer than the others put together
      {{30, 0.5f, 0}, {6, 1, 8}, false},
  };
  std::vector<GameObject*> grounds;
  std::vector<TestCar> cars;
  for (const Case& c : cases) {
    grounds.push_back(&platform(c.top, c.size, c.kinematic));
    cars.push_back(buildTestCar(scene(), c.top + Vec3(0, TestCar::restHeight() + 0.05f, 0)));
    cars.back().drive(0, 10);
  }
  steps(50);
  // The static one moves away by hand, and its car is put back on top of it.
  const Vec3 moved = cases[3].top + Vec3(0, 0, 40);
  grounds[3]->transform().setPosition(moved - Vec3(0, 0.5f, 0));
  cars[3].root->transform().setPosition(moved + Vec3(0, TestCar::restHeight() + 0.05f, 0));
  steps(50);
  for (size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(i);
    float ground = i == 3 ? moved.y : cases[i].top.y;
    EXPECT_NEAR(cars[i].position().y, ground + TestCar::restHeight(), 0.01f);
    for (int w = 0; w < 4; ++w) {
      WheelHit h = hitOf(cars[i], w);
      EXPECT_TRUE(cars[i].wheels[w]->isGrounded());
      ASSERT_NE(h.collider, nullptr);
      EXPECT_EQ(&h.collider->gameObject(), grounds[i]);
      EXPECT_NEAR(h.point.y, ground, 1e-3f);
    }
  }
  RaycastHit hit;
  EXPECT_FALSE(
      scene().system<PhysicsWorld>().raycast(cases[3].top + Vec3(0, 5, 0), {0, -1, 0}, 10, hit));
}

// A drive of 300 steps along a rolling road, weaving, then braking: the car's pose and a wheel's
// rpm at every step. With skirts, the road also holds a few dozen huge triangles well below it.
std::vector<float> driveAlongTheRoad(bool skirts = false) {
  Engine e;
  Scene& s = e.scene();
  if (skirts) {
    auto mesh = roadMesh(40, 400);
    for (int i = 0; i < 40; ++i) {
      auto at = [&](Vec3 p) {
        mesh->positions.push_back(p + Vec3(0, -50.0f - i, 0));
        return static_cast<uint32_t>(mesh->positions.size() - 1);
      };
      mesh->submeshes[0].insert(mesh->submeshes[0].end(),
                                {at({-500, 0, -500}), at({-500, 0, 900}), at({500, 0, -500})});
    }
    s.createObject("road").addComponent<MeshCollider>().setMesh(mesh);
  } else {
    buildRoad(s, 40, 400);
  }
  TestCar car = buildTestCar(s, {0, 0.6f, 5});
  std::vector<float> trace;
  for (int i = 0; i < 300; ++i) {
    float steer = 10 * std::sin(i * 0.05f);
    car.drive(i < 150 ? 500.0f : 0.0f, i < 150 ? 0.0f : 800.0f, steer);
    e.frame(Time::kFixedStep);
    Vec3 p = car.position();
    Quat q = car.root->transform().rotation();
    trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, car.wheels[2]->rpm()});
  }
  return trace;
}

TEST_F(WheelTest, TheSameInputsGiveTheSameTrajectory) {
  std::vector<float> a = driveAlongTheRoad(), b = driveAlongTheRoad();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
  EXPECT_GT(a[a.size() - 6], 15);  // it did drive along the road
}

// The huge triangles keep the road's wheel rays on the mesh's tree instead of its grid: the
// wheels must stand on the same ground either way.
TEST_F(WheelTest, AMeshGivesTheSameGroundThroughItsTreeAsThroughItsGrid) {
  std::vector<float> grid = driveAlongTheRoad(), tree = driveAlongTheRoad(true);
  ASSERT_EQ(grid.size(), tree.size());
  for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(grid[i], tree[i]) << "value " << i;
}

TEST_F(WheelTest, SubStepsAreSetForTheWholeCar) {
  TestCar car = settledCar();
  car.wheels[3]->configureVehicleSubsteps(10, 8, 2);
  EXPECT_EQ(car.body->vehicleSubsteps(5), 8);
  EXPECT_EQ(car.body->vehicleSubsteps(10), 2);
  LogCapture log;
  car.wheels[0]->configureVehicleSubsteps(-1, 0, 500);
  EXPECT_EQ(log.count("out of range"), 1);
  EXPECT_EQ(car.body->vehicleSubsteps(0), 64);  // threshold 0: every speed is above it
  steps(20);
  EXPECT_NEAR(car.position().y, TestCar::restHeight(), 0.003f);
}

TEST_F(WheelTest, BadWheelDataGetsALogLineAndASafeValue) {
  LogCapture log;
  TestCar car = settledCar();
  car.wheels[0]->radius = 0;
  car.wheels[1]->forwardFriction = WheelFrictionCurve{0.8f, 1, 0.4f, 0.5f, 1};
  car.wheels[2]->sidewaysFriction.stiffness = std::nanf("");
  car.wheels[3]->mass = -5;
  car.body->mass = 0;
  car.wheels[3]->motorTorque = INFINITY;
  for (int i = 0; i < 100; ++i) {
    car.wheels[1]->forwardFriction = WheelFrictionCurve{0.8f, 1, 0.4f, 0.5f, 1};  // rewritten often
    steps(1);
  }
  EXPECT_EQ(log.count("wheel radius 0"), 1);
  EXPECT_EQ(log.count("forward friction curve has an asymptote slip below"), 1);
  EXPECT_EQ(log.count("sideways friction curve has a stiffness"), 1);
  EXPECT_EQ(log.count("wheel mass -5"), 1);
  EXPECT_EQ(log.count("mass 0 is not"), 1);
  EXPECT_GE(log.count("motor torque is not a finite"), 1);
  Vec3 p = car.position(), v = car.body->velocity();
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z));
  for (auto* w : car.wheels) EXPECT_TRUE(std::isfinite(w->rpm()));
  EXPECT_GT(car.position().y, 0.1f);  // still on its wheels
}

}  // namespace
}  // namespace sk::test
