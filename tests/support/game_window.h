// The game's own window and GUI for a test (under Xvfb with Mesa): the real window device and
// GUI device on an engine with the real store in a temporary folder and the shipped assets,
// frames of a fixed duration and read-backs of the next frame. Skips without a display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/io/asset_files.h"
#include "platform/ui/gui_device.h"
#include "platform/window/window_device.h"
#include "support/prefs_dir.h"

namespace sk::test {

class GameWindowTest : public ::testing::Test {
 protected:
  test::PrefsDir prefsDir;
  AppConfig cfg;
  Engine engine;
  std::unique_ptr<EngineModule> window;
  std::unique_ptr<GuiDevice> gui;

  // Opens the window at that size; the test is skipped where no window can open.
  void openWindow(int width, int height) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    cfg.width = width;
    cfg.height = height;
    engine.setService<const AppConfig>(&cfg);
    engine.setService(&prefsDir.store);
    installAssetFiles(engine);
    window = makeWindowDevice(cfg, engine);
    if (!native::window() || !native::glContext()) GTEST_SKIP() << "no window could open";
    engine.addModule(window.get());
    gui = std::make_unique<GuiDevice>(engine);
  }
  void TearDown() override {
    engine.shutdown();
    gui.reset();
    if (window) engine.removeModule(window.get());
    window.reset();
  }
  void frames(int n, float dt = 1.0f / 30) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // The picture of the next frame.
  ScreenImage shot() {
    ScreenImage out;
    captureNextFrame([&](const ScreenImage& img) { out = img; });
    frames(1);
    return out;
  }
};

}  // namespace sk::test
