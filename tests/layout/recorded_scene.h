// A real scene run headless with the GUI recording what each pass drew (the fonts baked, so text
// has its true extent), the real store in a temporary folder, and an input device to press.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/gui_device.h"
#include "support/prefs_dir.h"

namespace game::test {

class RecordedSceneTest : public ::testing::Test {
 protected:
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  sk::Input input;
  sk::GuiDevice gui{engine, {.width = 2400, .height = 1080, .drawWithoutScreen = true}};

  void SetUp() override {
    engine.setService(&prefsDir.store);
    engine.setService(&input);
    engine.addModule(&input);
    input.gamepadConnected(0, true);
    sk::installAssetFiles(engine);
    gui.recordItems(true);
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  void key(sk::Key k) {
    input.keyEvent(k, true);
    frames(1);
    input.keyEvent(k, false);
    frames(2);
  }
  // The last device used: a finger in a corner, or a key nobody reads.
  void useTouch() {
    input.touchEvent(sk::PointerEvent::Phase::Down, 1, {1, 1});
    frames(1);
    input.touchEvent(sk::PointerEvent::Phase::Up, 1, {1, 1});
    frames(2);
  }
  void useKeys() { key(sk::Key::F12); }
};

}  // namespace game::test
