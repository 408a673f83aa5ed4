// The car's effects latches, the engine sound's mix and range, and the chase camera, on a real
// car. The tests write the drivetrain's read-outs between frames: the effects, sound and camera
// read them in the physics step, before the drivetrain's frame step writes them again.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/vfx/particle_system.h"
#include "platform/vfx/trail_renderer.h"
#include "vehicle/audio.h"
#include "vehicle/cameraController.h"
#include "vehicle/car_fixture.h"

namespace game::test {
namespace {

// Checks how a car's effects, engine sound and chase camera react to the drivetrain's speed, rpm
// and flags. Tests spawn a car through CarFixture, write values through drive(car) and im(car),
// run frames, and read the result off particle systems, trails, materials, audio sources or the
// camera. Because a frame overwrites the drivetrain's values, loops over several frames write them
// again before each one. Effects and sound are components of the car itself, while the camera
// tests hang the main camera under a rig whose cameraController follows two mount points on the
// car.
class EffectsTest : public CarFixture {};

// The rate is ten times the speed with its fraction dropped, capped at 2000: 57.9 gives 57 * 10 =
// 570, 199.99 gives 1990, and 250 would give 2500 but stops at 2000. An infinite speed gives rate
// 0, yet the smoke still counts as on and emitting.
TEST_F(EffectsTest, SmokeDensityIsTenPerKphUpToTwoThousand) {
  sk::GameObject& car = spawn("Test");
  auto& fx = *car.getComponent<carEffects>();
  frames(1);
  struct Case {
    float kph, rate;
  };
  for (Case c : {Case{57.9f, 570}, Case{250, 2000}, Case{199.99f, 1990}, Case{INFINITY, 0}}) {
    SCOPED_TRACE(c.kph);
    drive(car).playPauseSmoke = true;
    drive(car).KPH = c.kph;
    frames(1);
    EXPECT_TRUE(fx.smokeOn());
    for (auto& s : fx.smoke) {
      EXPECT_FLOAT_EQ(s->emissionRate, c.rate);
      EXPECT_TRUE(s->isEmitting());
    }
  }
  drive(car).playPauseSmoke = false;
  frames(1);
  EXPECT_FALSE(fx.smokeOn());
  for (auto& s : fx.smoke) EXPECT_FALSE(s->isEmitting());
}

// At 1 km/h the lights are on even at full throttle, while at 1.1 km/h they are off without input,
// so 1 still counts as standing. Above that only a negative vertical lights them, and -0.1 is
// enough.
TEST_F(EffectsTest, BrakeLightsLatchOnWhileBrakingOrNearlyStopped) {
  sk::GameObject& car = spawn("Test");
  auto& fx = *car.getComponent<carEffects>();
  sk::Material& m = *fx.brakeLights.get();
  frames(1);
  struct Case {
    float kph, vertical;
    bool on;
  };
  // The order matters, because the cases run on one car and each starts from the state the last
  // one left: on, on, off, off, on, on, off covers both a repeat and a change in either direction.
  const Case cases[] = {{0, 1, true},      {1, 1, true},   {1.1f, 0, false}, {80, 0.5f, false},
                        {80, -0.1f, true}, {80, -1, true}, {30, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kph << " km/h, throttle " << c.vertical);
    drive(car).KPH = c.kph;
    im(car).vertical = c.vertical;
    // Version and latch are taken before the frame, so a needless rewrite of the same colour shows
    // up as a changed version.
    uint64_t before = m.version();
    bool was = fx.lightsOn();
    frames(1);
    EXPECT_EQ(fx.lightsOn(), c.on);
    sk::Color want = c.on ? carEffects::kLightsOn : carEffects::kLightsOff;
    EXPECT_EQ(m.getColor("_EmissionColor"), want);
    // The material is written only on a change.
    EXPECT_EQ(m.version() != before, was != c.on);
  }
}

// No speed is set, so the handbrake input alone must switch the marks and the skid sound, and
// releasing it must end both within one frame.
TEST_F(EffectsTest, TheHandbrakeDrawsMarksAndPlaysTheSkidEvenAtAStandstill) {
  sk::GameObject& car = spawn("Test");
  auto& fx = *car.getComponent<carEffects>();
  frames(1);
  for (auto& t : fx.tireMarks) EXPECT_FALSE(t->emitting);
  EXPECT_FALSE(fx.skidClip->isPlaying());
  im(car).handbrake = true;
  frames(3);
  EXPECT_TRUE(fx.tireMarksOn());
  for (auto& t : fx.tireMarks) EXPECT_TRUE(t->emitting);
  EXPECT_TRUE(fx.skidClip->isPlaying());
  im(car).handbrake = false;
  frames(1);
  for (auto& t : fx.tireMarks) EXPECT_FALSE(t->emitting);
  EXPECT_FALSE(fx.skidClip->isPlaying());
}

TEST_F(EffectsTest, NitrousFlamesStartAndStopOnceHoweverOftenCalled) {
  sk::GameObject& car = spawn("Test");
  auto& fx = *car.getComponent<carEffects>();
  frames(1);
  for (auto& s : fx.nitrusSmoke) s->burstCount = 5;  // each play adds one burst
  for (int i = 0; i < 3; ++i) fx.startNitrusEmitter();
  // No frame runs between the calls and this check, so the flag is what startNitrusEmitter left
  // and not what the drivetrain wrote.
  EXPECT_TRUE(drive(car).nitrusFlag);
  // Five particles mean one play; restarting on each of the three calls would give 15.
  for (auto& s : fx.nitrusSmoke) EXPECT_EQ(s->particleCount(), 5u);
  for (int i = 0; i < 3; ++i) fx.stopNitrusEmitter();
  EXPECT_FALSE(drive(car).nitrusFlag);
  for (auto& s : fx.nitrusSmoke) EXPECT_FALSE(s->isEmitting());
}

TEST_F(EffectsTest, OnAnAICarNothingIsEverSwitched) {
  sk::GameObject& car = spawn("AI");
  auto& fx = *car.getComponent<carEffects>();
  // Taken before the first frame, so even a single write to the material at start-up would fail
  // the test.
  uint64_t version = fx.brakeLights->version();
  for (int i = 0; i < 30; ++i) {
    drive(car).playPauseSmoke = true;
    im(car).handbrake = true;
    frames(1);
  }
  EXPECT_FALSE(fx.smokeOn() || fx.lightsOn() || fx.tireMarksOn());
  EXPECT_EQ(fx.brakeLights->version(), version);
  EXPECT_FALSE(drive(car).nitrusFlag);
}

class EngineSoundTest : public CarFixture {
 protected:
  audio& sound(sk::GameObject& car) {
    audio& a = *car.getComponent<audio>();
    // The expected pitches are worked out from these values: the low recordings run from 1 at rest
    // to 6 at maxRPM, the high ones at a quarter of that.
    a.lowPitchMin = 1, a.lowPitchMax = 6, a.highPitchMultiplier = 0.25f, a.pitchMultiplier = 1;
    return a;
  }
  // A falling limiter makes full throttle mix like a lifted pedal. Call this before each frame,
  // since the drivetrain writes engineRPM again.
  void set(sk::GameObject& car, float rpm, float throttle, bool limiterFalling = false) {
    drive(car).engineRPM = rpm;
    drive(car).test = limiterFalling;
    im(car).vertical = throttle;
  }
};

TEST_F(EngineSoundTest, PitchFollowsTheEngineAndTheFourRecordingsCrossFade) {
  sk::GameObject& car = spawn("Test");
  audio& a = sound(car);
  frames(1);
  ASSERT_TRUE(a.soundStarted());
  const float maxRPM = drive(car).maxRPM;
  struct Case {
    const char* what;
    float rpm, throttle;
    bool falling;
    // lowPitch holds for both low recordings; the high ones are expected at a quarter of it. A
    // volume of -1 means it is not checked.
    float lowPitch, lowAccel, lowDecel, highAccel, highDecel;
  };
  // The pitch at 7000 rpm. The row over the limit adds another 1000 rpm and caps the sum at 6:
  // with a maxRPM of 7000, for example, 6 + 0.71 becomes 6.
  const float p7k = 1 + 5 * 7000 / maxRPM;
  // At 1500 rpm only a low recording sounds; at 5000 low and high both play at 0.75, so they
  // overlap and do not sum to 1. Throttle picks the accel or the decel pair, and braking at -1
  // mixes like no throttle.
  const Case cases[] = {
      {"at maxRPM", maxRPM, 0, false, 6, 0, -1, 0, -1},
      {"half maxRPM", maxRPM / 2, 0, false, 3.5f, 0, -1, 0, -1},
      {"full throttle at 5000", 5000, 1, false, 1 + 5 * 5000 / maxRPM, 0.75f, 0, 0.75f, 0},
      {"off throttle at 1500", 1500, 0, false, 1 + 5 * 1500 / maxRPM, 0, 1, 0, 0},
      {"limiter pulling down", 5000, 1, true, 1 + 5 * 5000 / maxRPM, 0, 0.75f, 0, 0.75f},
      {"braking", 1500, -1, false, 1 + 5 * 1500 / maxRPM, 0, 1, 0, 0},
      {"over the limit", maxRPM + 1000, 0, false, std::min(6.0f, p7k + 5 * 1000 / maxRPM), -1, -1,
       -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(car, c.rpm, c.throttle, c.falling);
    frames(1);
    EXPECT_NEAR(a.lowAccel()->pitch, c.lowPitch, 1e-4f);
    EXPECT_NEAR(a.lowDecel()->pitch, c.lowPitch, 1e-4f);
    EXPECT_NEAR(a.highAccel()->pitch, c.lowPitch * 0.25f, 1e-4f);
    EXPECT_NEAR(a.highDecel()->pitch, c.lowPitch * 0.25f, 1e-4f);
    auto check = [](float got, float want) {
      if (want >= 0) {
        EXPECT_NEAR(got, want, 1e-4f);
      }
    };
    check(a.lowAccel()->volume, c.lowAccel);
    check(a.lowDecel()->volume, c.lowDecel);
    check(a.highAccel()->volume, c.highAccel);
    check(a.highDecel()->volume, c.highDecel);
    EXPECT_FLOAT_EQ(a.highAccel()->dopplerLevel, a.dopplerLevel);
  }
  // Simple mode: only the high on-throttle recording, at full volume.
  a.useDoppler = false;
  // The style changes while the sound is already running, and the next frame must follow it
  // without a restart.
  a.engineSoundStyle = EngineAudioOptions::Simple;
  set(car, maxRPM, 1);
  frames(1);
  EXPECT_NEAR(a.highAccel()->pitch, 6 * 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(a.highAccel()->volume, 1);
  EXPECT_FLOAT_EQ(a.highAccel()->dopplerLevel, 0);
}

TEST_F(EngineSoundTest, SourcesLiveOnlyWithinRangeAndStoppingRemovesEverySource) {
  sk::GameObject& car = spawn("Test");
  audio& a = sound(car);
  a.maxRolloffDistance = 100;
  sk::GameObject& cam = *scene().find("Main Camera");
  cam.transform().setPosition(sk::Vec3(0, 0, 150));
  frames(2);
  EXPECT_FALSE(a.soundStarted());
  EXPECT_TRUE(car.getComponents<sk::AudioSource>().empty());
  // Exactly at the range the sources are neither created nor removed.
  auto atRange = [&] {
    // Measured from where the car is now, since a fixed point could fall just inside or outside
    // the range once the car has moved. Starting needs a distance below 100 and stopping one above
    // it.
    cam.transform().setPosition(car.transform().position() + sk::Vec3(0, 0, 100));
  };
  atRange();
  frames(1);
  EXPECT_FALSE(a.soundStarted());
  cam.transform().setPosition(sk::Vec3(0, 3, -8));
  frames(1);
  ASSERT_TRUE(a.soundStarted());
  EXPECT_EQ(car.getComponents<sk::AudioSource>().size(), 4u);
  for (sk::AudioSource* s : car.getComponents<sk::AudioSource>()) {
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_FLOAT_EQ(s->minDistance, 5);
    EXPECT_FLOAT_EQ(s->maxDistance, 100);
    EXPECT_TRUE(s->isPlaying());
  }
  atRange();
  frames(1);
  EXPECT_TRUE(a.soundStarted());
  // Out of range: every source on the car's object goes, also one the sound did not make; the
  // skid sound on its child stays.
  car.addComponent<sk::AudioSource>().playOnAwake = false;
  cam.transform().setPosition(car.transform().position() + sk::Vec3(0, 0, 101));
  frames(1);
  EXPECT_FALSE(a.soundStarted());
  EXPECT_TRUE(car.getComponents<sk::AudioSource>().empty());
  EXPECT_NE(car.getComponent<carEffects>()->skidClip.get(), nullptr);
}

class ChaseCameraTest : public CarFixture {
 protected:
  // The view of 50 degrees is set before cameraController is added, because the controller must
  // later report it as its default. No frame runs after that, so the first frame of a test is also
  // the controller's first.
  void SetUp() override {
    CarFixture::SetUp();
    spawn("Player", sk::Vec3(0, 0.02f, 0), "player");
    rig = &scene().createObject("cameraRig");
    rig->transform().setPosition(sk::Vec3(10, 5, -20));
    scene().find("Main Camera")->transform().setParent(&rig->transform(), false);
    cam = scene().find("cameraRig/Main Camera")->getComponent<sk::Camera>();
    cam->fieldOfView = 50;
    follow = &rig->addComponent<cameraController>();
    car = scene().find("player");
  }
  sk::GameObject *rig = nullptr, *car = nullptr;
  sk::Camera* cam = nullptr;
  cameraController* follow = nullptr;
};

TEST_F(ChaseCameraTest, FollowsAtARateThatGrowsWithSpeedAndAlwaysLooksAtTheCar) {
  frames(1);
  sk::Vec3 mount = car->transform().find("camera constraint")->position();
  sk::Vec3 aim = car->transform().find("camera lookAt")->position();
  struct Case {
    // The part of the gap to the mount that one frame closes: speed / 400 in these cases, so 100
    // km/h closes a quarter and 400 km/h all of it.
    float kph, share;
  };
  for (Case c : {Case{0, 0}, Case{100, 0.25f}, Case{400, 1}}) {
    SCOPED_TRACE(c.kph);
    sk::Vec3 from = rig->transform().position();
    car->getComponent<sk::Rigidbody>()->isKinematic = true;  // the mount stays put
    drive(*car).KPH = c.kph;
    frames(1);
    drive(*car).KPH = c.kph;
    // Both points are read again after the frame, so the expected place uses the mount as the
    // frame left it.
    mount = car->transform().find("camera constraint")->position();
    aim = car->transform().find("camera lookAt")->position();
    sk::Vec3 expected = from + (mount - from) * c.share;
    EXPECT_NEAR(glm::length(rig->transform().position() - expected), 0, 1e-3f);
    sk::Vec3 toAim = glm::normalize(aim - rig->transform().position());
    if (c.share < 1) {
      // A dot product above 0.9999 allows an error of about 0.8 degrees.
      EXPECT_GT(glm::dot(rig->transform().forward(), toAim), 0.9999f);
    }
  }
}

// At a standstill the follow share is 0, so easing alone would leave the rig at (10, 5, -20),
// where SetUp put it. The first frame must therefore place it on the mount outright.
TEST_F(ChaseCameraTest, StartsAtItsRestingPlaceBehindTheCarNotWhereTheSceneLeftIt) {
  frames(1);
  sk::Vec3 mount = car->transform().find("camera constraint")->position();
  EXPECT_LT(glm::length(rig->transform().position() - mount), 1e-3f);
  sk::Vec3 aim = car->transform().find("camera lookAt")->position();
  EXPECT_GT(glm::dot(rig->transform().forward(), glm::normalize(aim - mount)), 0.9999f);
}

TEST_F(ChaseCameraTest, NitrousWidensTheViewByFifteenDegreesAndEasesBack) {
  frames(1);
  EXPECT_FLOAT_EQ(follow->defaultFieldOfView(), 50);
  float fov = cam->fieldOfView;
  for (int i = 0; i < 3; ++i) {
    drive(*car).nitrusFlag = true;
    frames(1);
    // Each frame closes a tenth of the gap to 50 + 15 = 65: from 50 the view goes to 51.5, then
    // 52.85, then 54.07.
    EXPECT_NEAR(cam->fieldOfView, fov + (65 - fov) * 0.1f, 1e-3f);
    fov = cam->fieldOfView;
  }
  // After 200 frames the remaining gap has shrunk by 0.9 to the power of 200, far below the
  // tolerance.
  for (int i = 0; i < 200; ++i) {
    drive(*car).nitrusFlag = true;  // the drivetrain clears it again: no boost is held
    frames(1);
  }
  EXPECT_NEAR(cam->fieldOfView, 65, 0.01f);
  drive(*car).nitrusFlag = false;
  frames(1);
  // Easing back uses the same tenth of the 15 degree gap, so the first frame without the flag
  // gives 63.5.
  EXPECT_NEAR(cam->fieldOfView, 65 - 15 * 0.1f, 1e-3f);
}

}  // namespace
}  // namespace game::test
