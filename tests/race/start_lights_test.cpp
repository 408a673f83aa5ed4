// The start gantry's lamps on both shipped race maps: dark, then lit one by one from the left
// as the countdown's numbers run, all green with its "GO!" and green for the rest of the race,
// each lamp on its own material. The countdown itself keeps its own timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/window/window_device.h"
#include "race/GameManager.h"
#include "race/startLights.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

using Lamp = startLights::Lamp;

struct Frame {
  std::vector<Lamp> lamps;
  std::vector<sk::Color> emission;
  bool go = false;      // the countdown's text says "GO!"
  bool frozen = false;  // the cars are held
};

std::vector<Frame> watchTheStart(const std::string& map, int frames) {
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  cfg.headless = true;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  std::vector<Frame> out;
  EXPECT_TRUE(engine.loadSceneNow(map));
  auto* lights = engine.scene().findObjectOfType<startLights>();
  auto* manager = engine.scene().findObjectOfType<GameManager>();
  if (lights && manager) {
    for (int f = 0; f < frames; ++f) {
      engine.frame(1.0f / 60);
      Frame fr;
      for (size_t k = 0; k < lights->lampCount(); ++k) {
        fr.lamps.push_back(lights->lamp(k));
        sk::Transform* t = lights->transform().child(k);
        fr.emission.push_back(
            t->gameObject().getComponent<sk::MeshRenderer>()->material()->getColor(
                "_EmissionColor"));
      }
      fr.go = manager->timeLeftText && manager->timeLeftText->text == "GO!";
      fr.frozen = manager->carsFrozen();
      out.push_back(fr);
    }
  }
  engine.shutdown();
  engine.removeModule(device.get());
  return out;
}

int redCount(const Frame& f) {
  int n = 0;
  for (Lamp l : f.lamps) n += l == Lamp::Red;
  return n;
}

class StartLights : public ::testing::TestWithParam<const char*> {};

TEST_P(StartLights, FollowTheCountdownThenStayGreen) {
  const startLights defaults;
  std::vector<Frame> run = watchTheStart(GetParam(), 60 * 12);
  ASSERT_EQ(run.size(), 60u * 12);
  ASSERT_EQ(run.front().lamps.size(), 5u);
  EXPECT_EQ(redCount(run.front()), 0) << "dark before the first number";
  int lastRed = 0;
  size_t greenAt = 0;
  for (size_t f = 0; f < run.size(); ++f) {
    const Frame& fr = run[f];
    if (fr.lamps[0] == Lamp::Green) {
      greenAt = f;
      break;
    }
    int red = redCount(fr);
    // From the left, one at a time: lamp k lights only after lamp k-1.
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(fr.lamps[k] == Lamp::Red, k < red) << "frame " << f << " lamp " << k;
    EXPECT_GE(red, lastRed);
    EXPECT_LE(red, lastRed + 1) << "frame " << f;
    lastRed = red;
    // Each lamp's own material: a lit one beside a dark one shows both.
    if (red > 0 && red < 5) {
      EXPECT_EQ(fr.emission[0], defaults.redLight);
      EXPECT_EQ(fr.emission[4], defaults.darkLight);
    }
  }
  ASSERT_GT(greenAt, 0u) << "never turned green";
  EXPECT_EQ(redCount(run[greenAt - 1]), 5) << "all five lit before the start";
  EXPECT_TRUE(run[greenAt].go) << "green with the countdown's GO!";
  EXPECT_FALSE(run[greenAt - 1].go);
  EXPECT_TRUE(run[greenAt].frozen) << "the countdown's own timing: cars held a second more";
  for (size_t f = greenAt; f < run.size(); ++f)
    for (int k = 0; k < 5; ++k) {
      ASSERT_EQ(run[f].lamps[k], Lamp::Green) << "frame " << f;
      ASSERT_EQ(run[f].emission[k], defaults.greenLight);
    }
  EXPECT_FALSE(run.back().frozen);
}

INSTANTIATE_TEST_SUITE_P(RaceMaps, StartLights, ::testing::Values("superMarioMap", "ComunityMap"));

}  // namespace
}  // namespace game::test
