// The real open map from its scene file: the engine with the real store in a temporary folder,
// the input service fed as a keyboard would be, and frames of one physics step each.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/vehiclekit/car_controller.h"
#include "showroom/CarSelectionSystem.h"
#include "support/prefs_dir.h"

namespace game::test {

inline constexpr const char* kOpenMap = "canyonPark";

class OpenMapTest : public ::testing::Test {
 protected:
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  sk::Input input;

  void SetUp() override {
    engine.setService(&prefsDir.store);
    engine.addModule(&input);
    engine.setService(&input);
    sk::installAssetFiles(engine);
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
  }

  void load(const char* scene = kOpenMap) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow(scene, &error)) << error;
  }
  // A new run of the game on the same saved data.
  void restart(const char* scene = kOpenMap) {
    engine.shutdown();
    prefsDir.store.flush();
    prefsDir.reopen();
    load(scene);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(sk::Time::kFixedStep);
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s / sk::Time::kFixedStep))); }

  CarSelectionSystem& selection() { return *engine.scene().findObjectOfType<CarSelectionSystem>(); }
  sk::GameObject* car() { return engine.scene().findWithTag(kSelectedCarTag); }
  sk::CarController& controller() { return *car()->getComponent<sk::CarController>(); }
};

}  // namespace game::test
