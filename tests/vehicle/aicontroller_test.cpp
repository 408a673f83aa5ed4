// The self-contained computer driver: one step per physics step, its first step's holding
// brake, an engine that never leaves 1000 rpm, gears worked down to 0, and the scene-wide
// binding of its parts by name.
#include <gtest/gtest.h>

#include "support/test_car.h"
#include "vehicle/AIcontroller.h"
#include "vehicle/car_fixture.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {
namespace {

class AIcontrollerTest : public CarFixture {
 protected:
  void SetUp() override {
    CarFixture::SetUp();
    sk::GameObject& path = scene().createObject("path");
    path.tag = "path";
    for (int i = 0; i < 30; ++i)
      scene()
          .createObject("n" + std::to_string(i), &path.transform())
          .transform()
          .setPosition(sk::Vec3(0, 0, 10.0f * i));
    path.addComponent<trackWaypoints>();
  }
  // A test car with the meshes and centre of mass the driver looks for, and the driver itself.
  AIcontroller& aiCar(sk::Vec3 at, const std::string& tag = "AI") {
    sk::test::TestCarBuild dims;
    dims.mountHeight = sk::test::TestCar::restHeight(dims);
    sk::test::TestCar car = sk::test::buildTestCar(scene(), at, sk::Quat(1, 0, 0, 0), dims);
    car.root->tag = tag;
    sk::GameObject& meshes = scene().createObject("wheelMeshes", &car.root->transform());
    for (int i = 0; i < 4; ++i) scene().createObject(std::to_string(i), &meshes.transform());
    scene().createObject("mass", &car.root->transform()).transform().setLocalPosition({0, 0.3f, 0});
    auto& ai = car.root->addComponent<AIcontroller>();
    ai.maxRPM = 6000;
    ai.minRPM = 1500;
    ai.gears = {3, 2.2f, 1.6f, 1.2f};
    ai.gearChangeSpeed = {40, 70, 100};
    ai.gearNum = 3;
    ai.enginePower = sk::Curve::linear(0, 500, 8000, 300);
    ai.acceleration = 0.6f;
    return ai;
  }
};

TEST_F(AIcontrollerTest, FirstStepHoldsTheBrakeThenDrivesOnItsConstantThrottle) {
  AIcontroller& ai = aiCar(sk::Vec3(2, 0.02f, 5));
  frames(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(ai.wheel(i)->brakeTorque, 10);
    EXPECT_FLOAT_EQ(ai.wheel(i)->motorTorque, 0);
  }
  EXPECT_FLOAT_EQ(ai.vertical, 0.6f);
  std::vector<int> gears{ai.gearNum};
  for (int i = 0; i < 150; ++i) {
    frames(1);
    if (ai.gearNum != gears.back()) gears.push_back(ai.gearNum);
    ASSERT_LE(ai.engineRPM, 1000);
    ASSERT_FLOAT_EQ(ai.vertical, 0.6f);
  }
  EXPECT_FLOAT_EQ(ai.brakeTorque(), 0);
  EXPECT_FLOAT_EQ(ai.wheel(0)->motorTorque, ai.totalPower * 0.5f);
  EXPECT_NEAR(ai.totalPower, ai.enginePower.evaluate(1000) * 3.6f * 0.6f, 20);
  // Down one gear per step to 0, never up, the engine approaching 1000 rpm from below.
  EXPECT_EQ(gears, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_GT(ai.engineRPM, 990);
  EXPECT_GT(ai.KPH, 10);
  EXPECT_LT(std::abs(ai.transform().position().x), 2);  // it steered to the line
}

TEST_F(AIcontrollerTest, ZeroThrottleHoldsTheBrakeAndACarNotTaggedAIKeepsItsInputs) {
  AIcontroller& still = aiCar(sk::Vec3(-5, 0.02f, 5));
  still.acceleration = 0;
  AIcontroller& other = aiCar(sk::Vec3(5, 0.02f, 5), "Player");
  other.horizontal = 0.3f;
  other.vertical = 0.2f;
  frames(30);
  EXPECT_FLOAT_EQ(still.brakeTorque(), 10);
  EXPECT_FLOAT_EQ(still.gameObject().getComponent<sk::Rigidbody>()->drag, 0.1f);
  EXPECT_FLOAT_EQ(other.horizontal, 0.3f);
  EXPECT_FLOAT_EQ(other.vertical, 0.2f);
}

TEST_F(AIcontrollerTest, TwoDriversInOneSceneDriveTheFirstCarsWheels) {
  AIcontroller& first = aiCar(sk::Vec3(-5, 0.02f, 5));
  AIcontroller& second = aiCar(sk::Vec3(5, 0.02f, 5));
  frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first.wheel(i), second.wheel(i));
  EXPECT_EQ(first.wheel(0)->attachedRigidbody(), first.gameObject().getComponent<sk::Rigidbody>());
}

}  // namespace
}  // namespace game::test
