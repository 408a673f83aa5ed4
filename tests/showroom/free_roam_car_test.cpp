// The packaged car controller on the real free-roam templates, on a flat test ground: it drives
// like a car (gears, top speed, brakes, reverse, steering that narrows with speed), corners flat
// on its anti-roll bars, lands a drop on its wheels, and refuses a template without wheels.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/gl/renderer.h"
#include "platform/host/app_config.h"
#include "platform/physics/colliders.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/frame_renderer.h"
#include "platform/window/window_device.h"
#include "showroom/CarBrakeLights.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// Puts a car from a real template on a flat box, feeds it virtual axes as a driver would, steps
// the physics and reads the controller's state. Most tests begin with spawn, which builds and
// loads the scene, lets the car settle and points car_ at it; tilt then reads that same car. The
// input service outlives a scene, so axis values carry over from one spawn to the next within a
// test.
class FreeRoamCarTest : public OpenMapTest {
 protected:
  sk::CarController* car_ = nullptr;

  // A negative antiRoll keeps the template's own value; 0 or more replaces it, so 0 switches the
  // bars off.
  sk::CarController& spawn(const std::string& templ, float antiRoll = -1) {
    engine.registerScene("flat", [this, templ, antiRoll](sk::Scene& s) {
      sk::GameObject& g = s.createObject("ground");
      // The box is 1 high and centred at -0.5, so its top lies at height 0 and the car starts 0.3
      // above it.
      g.transform().setPosition({0, -0.5f, 0});
      g.addComponent<sk::BoxCollider>().size = {4000, 1, 4000};
      sk::GameObject* t = engine.findTemplate(templ);
      ASSERT_NE(t, nullptr) << templ;
      sk::GameObject& c = s.instantiate(*t, {0, 0.3f, 0}, sk::identityQuat());
      if (antiRoll >= 0) c.getComponent<sk::CarController>()->antiRoll = antiRoll;
    });
    load("flat");
    frames(30);
    car_ = engine.scene().findObjectOfType<sk::CarController>();
    return *car_;
  }
  float tilt() {
    // Rounding can push up().y just past 1, where acos gives NaN, hence the clamp. The angle mixes
    // pitch and roll: an up().y of 0.5 gives 60 degrees.
    return std::acos(std::clamp(car_->transform().up().y, -1.0f, 1.0f)) * sk::kRadToDeg;
  }
};

// Every template's brake lights: lit standing with a driver and under the brakes, dark on the
// throttle and when parked; each car on a copy of the lamps' material of its own.
TEST_F(FreeRoamCarTest, BrakeLightsFollowTheBrakesOfTheirOwnCar) {
  for (const char* templ : {"fr_dart", "fr_mule", "fr_loaf", "fr_scarab"}) {
    SCOPED_TRACE(templ);
    sk::CarController& c = spawn(templ);
    auto* lights = c.gameObject().getComponent<CarBrakeLights>();
    ASSERT_NE(lights, nullptr);
    sk::Material* lamps = lights->lights.front()->sharedMaterial();
    EXPECT_EQ(lights->lights.back()->sharedMaterial(), lamps) << "both lamps on one copy";
    const sk::Material* shared = engine.findTemplate(templ)
                                     ->getComponent<CarBrakeLights>()
                                     ->lights.front()
                                     ->sharedMaterial();
    EXPECT_NE(lamps, shared);
    // Taken from the template's material, because the car's own copy is already lit at this point.
    const sk::Color dark = shared->getColor("_EmissionColor");
    EXPECT_TRUE(lights->lit()) << "standing, held on the brakes";
    input.setVirtualAxis("Vertical", 1);
    frames(100);
    EXPECT_FALSE(lights->lit()) << "on the throttle";
    EXPECT_NE(lamps->getColor("_EmissionColor"), lights->litEmission);
    input.setVirtualAxis("Vertical", -1);
    // Five frames are few enough that the car still rolls forward, so the lights are seen while
    // braking and not in reverse.
    frames(5);
    EXPECT_GT(c.speedKph, 10);
    EXPECT_TRUE(lights->lit()) << "braking";
    EXPECT_EQ(lamps->getColor("_EmissionColor"), lights->litEmission);
    input.setVirtualAxis("Vertical", 0);
    frames(300);
    // With the axes no longer read, setInput decides. The car stands as it did in the first check,
    // but without a driver the lights must be dark.
    c.readInput = false;  // parked, as the yards park theirs
    c.setInput({0, 0, true});
    frames(5);
    EXPECT_FALSE(lights->lit()) << "parked";
    EXPECT_EQ(lamps->getColor("_EmissionColor"), dark);
  }
}

// Headless the wheel meshes wait for a frame that draws; in that frame they stand where the
// physics wheels are.
TEST_F(FreeRoamCarTest, WheelMeshesArePosedInTheFramesThatDraw) {
  sk::AppConfig cfg;
  cfg.headless = true;
  std::unique_ptr<sk::EngineModule> device = sk::makeWindowDevice(cfg, engine);
  // Added before spawn, so the device is part of the engine when the scene loads.
  engine.addModule(device.get());
  sk::CarController& c = spawn("fr_dart");
  sk::Transform* mesh = c.transform().find("wheelMeshes/0");
  ASSERT_NE(mesh, nullptr);
  const sk::Quat rest = mesh->localRotation();
  input.setVirtualAxis("Vertical", 1);
  frames(100);
  EXPECT_GT(c.speedKph, 20);
  EXPECT_EQ(mesh->localRotation(), rest) << "nothing draws: not posed";
  // Makes the following frame build its draw lists without a GPU, which is what gets the wheel
  // meshes posed.
  static_cast<sk::render::Renderer*>(sk::render::active(engine))->setDrawListsWithoutGpu(true);
  frames(1);
  for (int i = 0; i < 4; ++i) {
    std::string n(1, static_cast<char>('0' + i));
    auto* w =
        c.transform().find("wheelColliders/" + n)->gameObject().getComponent<sk::WheelCollider>();
    sk::Vec3 p;
    sk::Quat q;
    w->getWorldPose(p, q);
    const sk::Transform* m = c.transform().find("wheelMeshes/" + n);
    EXPECT_LT(glm::length(m->position() - p), 1e-4f) << "wheel " << i;
    // q and -q are the same rotation, so the sign of the dot product is dropped. The limit 0.99999
    // allows about half a degree of difference.
    EXPECT_GT(std::abs(glm::dot(m->rotation(), q)), 0.99999f) << "wheel " << i;
  }
  // The device is a local that dies before TearDown runs, so the engine has to shut down and let
  // go of it here.
  engine.shutdown();
  engine.removeModule(device.get());
}

class EveryCar : public FreeRoamCarTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryCar, AcceleratesThroughItsGearsBrakesToAStopAndReverses) {
  sk::CarController& c = spawn(GetParam());
  ASSERT_TRUE(c.isGrounded);
  input.setVirtualAxis("Vertical", 1);
  int topGear = 0;
  // Steps one frame at a time to catch the highest gear reached, whatever gear is engaged at the
  // end.
  for (int i = 0; i < 50 * 10; ++i) {
    frames(1);
    topGear = std::max(topGear, c.gear);
  }
  EXPECT_GT(c.speedKph, 100);
  EXPECT_LE(c.speedKph, c.topSpeed + 1);
  EXPECT_GE(topGear, 1);
  EXPECT_GT(c.engineRPM, c.idleRPM);
  EXPECT_LE(c.engineRPM, c.maxRPM);
  EXPECT_LT(tilt(), 5);

  // The same held input first brakes and, once the car has stopped, drives it backwards; the
  // checks on gear -1 and negative speed rely on it staying held.
  input.setVirtualAxis("Vertical", -1);
  const float z0 = c.transform().position().z;
  int frame = 0;
  while (c.speedKph > 0.5f && frame++ < 50 * 10) frames(1);
  EXPECT_LT(c.transform().position().z - z0, 90) << "braking distance from " << c.speedKph;
  seconds(3);
  EXPECT_EQ(c.gear, -1);
  EXPECT_LT(c.speedKph, -3);
  EXPECT_LT(c.throttleInput, 0);
}

INSTANTIATE_TEST_SUITE_P(FreeRoam, EveryCar,
                         ::testing::Values("fr_dart", "fr_mule", "fr_loaf", "fr_scarab"));

TEST_F(FreeRoamCarTest, TopSpeedHoldsAndSteeringNarrowsWithSpeed) {
  sk::CarController& c = spawn("fr_dart");
  input.setVirtualAxis("Horizontal", 1);
  input.setVirtualAxis("Vertical", 0.3f);
  seconds(1);
  // Light throttle for one second keeps the car slow, so full input should give nearly full lock.
  EXPECT_NEAR(c.steerAngle(), c.maxSteerAngle, c.maxSteerAngle * 0.2f);
  input.setVirtualAxis("Horizontal", 0);
  input.setVirtualAxis("Vertical", 1);
  seconds(40);
  EXPECT_GT(c.speedKph, c.topSpeed * 0.75f);
  EXPECT_LE(c.speedKph, c.topSpeed + 1);
  input.setVirtualAxis("Horizontal", 0.2f);
  seconds(0.5f);
  // The limit is the 0.2 input times an angle at most 30% of the way from the high-speed lock to
  // the full one. If those were 10 and 30 degrees, it would be 0.2 * (10 + 6) = 3.2, against 6
  // with no narrowing.
  EXPECT_LT(c.steerAngle(),
            0.2f * (c.highSpeedSteerAngle + 0.3f * (c.maxSteerAngle - c.highSpeedSteerAngle)));
  EXPECT_GT(c.steerAngle(), 0);
}

TEST_F(FreeRoamCarTest, AntiRollKeepsACorneringCarFlat) {
  // One complete run per setting: spawn, reach 55, corner for 100 frames and return the largest
  // lean to either side.
  auto roll = [&](float antiRoll) {
    sk::CarController& c = spawn("fr_loaf", antiRoll);
    input.setVirtualAxis("Vertical", 1);
    while (c.speedKph < 55) frames(1);
    input.setVirtualAxis("Vertical", 0.35f);
    input.setVirtualAxis("Horizontal", 0.6f);
    float most = 0;
    for (int i = 0; i < 100; ++i) {
      frames(1);
      most = std::max(most, std::abs(c.rollAngle()));
    }
    // Centred again so that the second run doesn't settle and accelerate with the wheels turned.
    input.setVirtualAxis("Horizontal", 0);
    engine.shutdown();
    return most;
  };
  const float with = roll(-1), without = roll(0);
  EXPECT_LT(with, 6);
  // Bars must take off more than a fifth of the lean: if the car leans 5 degrees without them, it
  // has to stay below 4 with them.
  EXPECT_LT(with, without * 0.8f) << "with " << with << ", without " << without;
}

TEST_F(FreeRoamCarTest, ADropLandsOnItsWheels) {
  sk::CarController& c = spawn("fr_scarab");
  c.transform().setPosition({0, 4, 0});
  frames(5);
  EXPECT_FALSE(c.isGrounded);
  // At a gravity of 9.81 a fall of 4 takes about 0.9 seconds, which leaves the rest for the bounce
  // to die down.
  seconds(2.5f);
  EXPECT_TRUE(c.isGrounded);
  EXPECT_LT(tilt(), 5);
  EXPECT_LT(c.rigidbody()->velocity().y, 0.2f);
}

TEST_F(FreeRoamCarTest, ATemplateWithoutWheelsSaysSoAndDoesNotDrive) {
  sk::test::LogCapture log;
  engine.registerScene("broken", [](sk::Scene& s) {
    sk::GameObject& o = s.createObject("shell");
    o.addComponent<sk::Rigidbody>().mass = 900;
    o.addComponent<sk::CarController>();
  });
  load("broken");
  // Full throttle, so that a speed of 0 shows the refusal and not a lack of input.
  input.setVirtualAxis("Vertical", 1);
  frames(10);
  // Exactly one message over ten frames: it must not repeat with each step.
  EXPECT_EQ(log.count("it will not drive"), 1);
  EXPECT_EQ(engine.scene().findObjectOfType<sk::CarController>()->speedKph, 0);
}

}  // namespace
}  // namespace game::test
