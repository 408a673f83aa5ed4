// The blows of a real race car (car_sprinter) against a wall and another car, on real physics,
// mixed by OpenAL Soft's loopback device: each crash is heard by its kind and strength, once,
// and stands above the car's own engine. Every scenario is mixed twice, the same to the
// sample but for the effects' fader, so that the difference is the blow's sound alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_gen.h"
#include "support/mix_measures.h"
#include "vehicle/carSounds.h"

namespace game::test {
namespace {

using sk::test::dbfs;
using sk::test::mixPeak;
using sk::test::mixRms;

constexpr float kStep = 0.02f;

struct Crash {
  int impacts = 0;  // played by either car
  float strength = 0;
  bool againstCar = false;
  size_t at = 0;  // sample frame of the mix where the blow's sound starts
  std::vector<float> mix;
  int rate = 0;
};

// The car drives straight into a wall, or into a car standing in its way, at kph.
Crash crash(float kph, bool intoCar, bool effects) {
  sk::Engine engine;
  sk::installAssetFiles(engine);
  sk::Input input;
  engine.setService(&input);
  engine.addModule(&input);
  sk::AudioEngine audio(engine, sk::AudioOutput::Loopback);
  engine.addModule(&audio);
  audio.setGroupVolume(sk::AudioGroup::Effects, effects ? 1 : 0);
  engine.registerScene("crash", [intoCar](sk::Scene& s) {
    sk::GameObject& ground = s.createObject("ground");
    ground.addComponent<sk::MeshCollider>().setMesh(sk::makePlane(sk::Vec2(400), 1));
    sk::GameObject& cam = s.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<sk::Camera>();
    cam.addComponent<sk::AudioListener>();
    cam.transform().setPosition(sk::Vec3(0, 3, -8));
    if (!intoCar) {
      sk::GameObject& wall = s.createObject("wall");
      wall.transform().setPosition(sk::Vec3(0, 1, 14));
      wall.addComponent<sk::BoxCollider>().size = sk::Vec3(20, 2, 1);
    }
  });
  EXPECT_TRUE(engine.loadSceneNow("crash"));
  sk::Scene& s = engine.scene();
  sk::GameObject* tmpl = engine.findTemplate("car_sprinter");
  EXPECT_NE(tmpl, nullptr);
  sk::GameObject& car = s.instantiate(*tmpl, sk::Vec3(0, 0.02f, 0), sk::Quat(1, 0, 0, 0));
  car.tag = "Test";
  auto& sounds = car.addComponent<carSounds>();
  carSounds* other = nullptr;
  if (intoCar) {
    sk::GameObject& parked = s.instantiate(*tmpl, sk::Vec3(0, 0.02f, 14), sk::Quat(1, 0, 0, 0));
    parked.tag = "Test";
    other = &parked.addComponent<carSounds>();
  }
  engine.frame(kStep);
  car.getComponent<sk::Rigidbody>()->setVelocity(sk::Vec3(0, 0, kph / 3.6f));

  Crash c;
  c.rate = audio.sampleRate();
  audio.setCapture(true);
  carSounds* played = &sounds;
  for (int i = 0; i < 150; ++i) {
    const size_t at = audio.captured().size() / 2;
    engine.frame(kStep);
    const int now = sounds.impactsPlayed() + (other ? other->impactsPlayed() : 0);
    if (now > 0 && c.impacts == 0) {
      c.at = at;
      if (other && other->impactsPlayed() > 0) played = other;
    }
    c.impacts = now;
  }
  c.strength = played->lastImpactStrength();
  c.againstCar = played->lastImpactWasCar();
  c.mix = audio.captured();
  engine.removeModule(&audio);
  engine.removeModule(&input);
  return c;
}

TEST(CarSounds, ABlowIsHeardOnceByItsKindAndStrengthAboveTheEngine) {
  struct Case {
    float kph;
    bool intoCar;
  };
  float lastWallStrength = -1;
  for (Case k : {Case{25, false}, Case{70, false}, Case{45, true}}) {
    SCOPED_TRACE(testing::Message() << k.kph << " km/h into " << (k.intoCar ? "a car" : "a wall"));
    Crash heard = crash(k.kph, k.intoCar, true);
    Crash quiet = crash(k.kph, k.intoCar, false);
    // One blow (a car coming to rest against the wall does not knock again), played by one of
    // the two cars only.
    EXPECT_EQ(heard.impacts, 1);
    EXPECT_EQ(heard.againstCar, k.intoCar);
    ASSERT_EQ(quiet.at, heard.at);
    std::vector<float> blow(heard.mix.size());
    for (size_t i = 0; i < blow.size() && i < quiet.mix.size(); ++i)
      blow[i] = heard.mix[i] - quiet.mix[i];
    const size_t window = static_cast<size_t>(0.3 * heard.rate);
    const double own = dbfs(mixPeak(blow, heard.at, heard.at + window));
    const double engine = dbfs(mixRms(quiet.mix, heard.at, heard.at + window));
    std::printf("blow at %.0f km/h into %s: strength %.2f, peak %.1f dBFS, engine %.1f dBFS rms\n",
                double(k.kph), k.intoCar ? "a car" : "a wall", double(heard.strength), own, engine);
    EXPECT_GE(own - engine, 6.0);
    EXPECT_LT(mixPeak(heard.mix, 0, heard.mix.size() / 2), 1.0);
    if (!k.intoCar) {
      EXPECT_GT(heard.strength, lastWallStrength);  // the faster crash is the harder blow
      lastWallStrength = heard.strength;
    }
  }
}

}  // namespace
}  // namespace game::test
