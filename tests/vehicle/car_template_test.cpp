// The Sprinter template drives like a car: it shifts up through every gear to a top speed
// between 180 and 260 km/h, stops, turns, slides under the handbrake and pulls harder on nitrous.
#include <gtest/gtest.h>

#include <set>

#include "vehicle/car_fixture.h"

namespace game::test {
namespace {

class CarTemplateTest : public CarFixture {
 protected:
  float yawDegrees(sk::GameObject& car) {
    sk::Vec3 f = car.transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
};

TEST_F(CarTemplateTest, FullThrottleTopsOutAndTheBrakesStopIt) {
  sk::GameObject& car = spawn("Test", sk::Vec3(0, 0.02f, -1400));
  controller& c = drive(car);
  std::set<int> gears;
  float top = 0;
  for (int i = 0; i < 45 * 50; ++i) {
    im(car).vertical = 1;
    frames(1);
    gears.insert(c.gearNum);
    top = std::max(top, c.KPH);
    ASSERT_LE(c.engineRPM, c.maxRPM + 1000);
  }
  EXPECT_EQ(gears.size(), c.gears.size());
  EXPECT_GT(top, 180);
  EXPECT_LT(top, 260);
  float before = c.KPH;
  frames(100);  // still level: it has topped out
  EXPECT_NEAR(c.KPH, before, 3);
  sk::Vec3 from = car.transform().position();
  int n = 0;
  while (c.KPH > 1 && n < 1500) {
    im(car).vertical = -1;
    frames(1);
    ++n;
  }
  EXPECT_LT(c.KPH, 1);
  EXPECT_LT(glm::length(car.transform().position() - from), 300);  // from over 200 km/h
}

TEST_F(CarTemplateTest, ItTurnsSlidesUnderTheHandbrakeAndBoostsOnNitrous) {
  sk::GameObject& car = spawn("Test");
  controller& c = drive(car);
  auto runTo = [&](float kph) {
    for (int i = 0; i < 1000 && c.KPH < kph; ++i) {
      im(car).vertical = 1;
      frames(1);
    }
  };
  runTo(60);
  float yaw0 = yawDegrees(car);
  for (int i = 0; i < 50; ++i) {
    im(car).vertical = 0.3f;
    im(car).horizontal = 1;
    frames(1);
  }
  float turned = yawDegrees(car) - yaw0;
  EXPECT_GT(turned, 20);                                   // a right turn
  EXPECT_LT(std::abs(car.transform().up().y - 1), 0.05f);  // on its wheels
  // Handbrake with the wheel turned: the rear lets go and the tail swings round faster.
  im(car).horizontal = 0;
  frames(100);
  runTo(80);
  float yaw1 = yawDegrees(car);
  bool smoke = false;
  for (int i = 0; i < 40; ++i) {
    im(car).horizontal = 1;
    im(car).handbrake = true;
    frames(1);
    smoke |= c.playPauseSmoke;
  }
  im(car).handbrake = false;
  EXPECT_TRUE(smoke);
  EXPECT_GT(std::abs(yawDegrees(car) - yaw1), turned);
  EXPECT_LT(std::abs(car.transform().up().y - 1), 0.1f);
  // Nitrous: a second of boost at 100 km/h gains clearly more than a second without.
  auto gainOver = [&](bool boost) {
    sk::GameObject& twin = spawn("Test", sk::Vec3(boost ? 30 : -30, 0.02f, -1000), "twin");
    controller& t = drive(twin);
    for (int i = 0; i < 1000 && t.KPH < 100; ++i) {
      im(twin).vertical = 1;
      frames(1);
    }
    t.nitrusValue = 10;
    float from = t.KPH;
    for (int i = 0; i < 50; ++i) {
      im(twin).vertical = 1;
      im(twin).boosting = boost;
      frames(1);
    }
    float gain = t.KPH - from;
    scene().destroy(twin);
    frames(1);
    return gain;
  };
  float plain = gainOver(false), boosted = gainOver(true);
  EXPECT_GT(boosted, plain + 8);  // 5000 N on 1300 kg: about 14 km/h per second more
}

}  // namespace
}  // namespace game::test
