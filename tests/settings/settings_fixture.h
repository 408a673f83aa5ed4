// A phone-sized headless game (1080 x 2400) with the real store in a temporary folder, and a
// scene with two cameras (one with a post-processing layer), a global volume whose profile has
// bloom, and a Load_Settings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"
#include "platform/window/window_device.h"
#include "settings/Load_Settings.h"
#include "settings/graphics_keys.h"
#include "support/prefs_dir.h"

namespace game::test {

class SettingsTest : public ::testing::Test {
 public:
  static constexpr int kW = 1080, kH = 2400;

  void SetUp() override {
    cfg.headless = true;
    cfg.width = kW;
    cfg.height = kH;
    device = sk::makeWindowDevice(cfg, engine);
    engine.addModule(device.get());
    engine.setService(&prefsDir.store);
    profile = std::make_shared<sk::PostProcessProfile>();
    profile->addBloom().active = true;
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(device.get());
    device.reset();
  }

  sk::PreferencesStore& store() { return prefsDir.store; }
  void frame() { engine.frame(1.0f / 60); }

  // Loads a scene with the cameras, the volume and a Load_Settings (isFirstScene as given);
  // extra adds more before the scene starts. Runs the first frame.
  sk::Scene& load(bool isFirstScene = true, std::function<void(sk::Scene&)> extra = {}) {
    engine.registerScene("settingsTest", [=, this](sk::Scene& s) {
      auto& main = s.createObject("Main Camera");
      main.tag = "MainCamera";
      main.addComponent<sk::Camera>();
      main.addComponent<sk::PostProcessLayer>();
      s.createObject("Second Camera").addComponent<sk::Camera>();
      auto& vol = s.createObject("volume").addComponent<sk::PostProcessVolume>();
      vol.sharedProfile = sk::AssetRef<sk::PostProcessProfile>(profile);
      s.createObject("settings").addComponent<Load_Settings>().isFirstScene = isFirstScene;
      if (extra) extra(s);
    });
    EXPECT_TRUE(engine.loadSceneNow("settingsTest"));
    frame();  // the components start; what they request shows from the next frame
    return engine.scene();
  }

  sk::Camera& mainCamera() { return *sk::Camera::main(engine.scene()); }
  sk::Camera& secondCamera() {
    return *engine.scene().find("Second Camera")->getComponent<sk::Camera>();
  }
  sk::PostProcessLayer& layer() {
    return *mainCamera().gameObject().getComponent<sk::PostProcessLayer>();
  }
  bool bloomActive() { return profile->bloom()->active; }

  sk::AppConfig cfg;
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  std::unique_ptr<sk::EngineModule> device;
  std::shared_ptr<sk::PostProcessProfile> profile;
};

}  // namespace game::test
