// A paused race in a window (under Xvfb with Mesa): while the game's clock stands, the GUI keeps
// the scene's last picture and the window stops drawing the scene, and the frames look as they
// do when the scene is drawn each frame. Skipped when no window can be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "support/game_window.h"
#include "utilities/PauseMenu.h"

namespace game::test {
namespace {

class PausePictureGlTest : public sk::test::GameWindowTest {
 protected:
  void SetUp() override { openWindow(640, 360); }

  // The race, paused by its button, a second later.
  sk::ScreenImage pausedRace() {
    EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
    frames(10);
    sk::GameObject* button = engine.scene().find("hud/pause/button");
    EXPECT_NE(button, nullptr);
    if (button) gui->tap(*button);
    for (int i = 0; i < 30; ++i) {
      engine.setApplicationPaused(false);  // other tests' windows may take the focus
      frames(1);
    }
    const PauseMenu* menu = engine.scene().findObjectOfType<PauseMenu>(true);
    EXPECT_TRUE(menu && menu->paused());
    return shot();
  }
};

TEST_F(PausePictureGlTest, APausedRaceIsHeldAndLooksAsWhenDrawn) {
  sk::ScreenImage held = pausedRace();
  EXPECT_GT(gui->stats().heldFrames, 20);

  // The same frames with every GUI item drawn each frame and the scene under them.
  sk::GuiDeviceOptions o;
  o.stillLayer = false;
  gui.reset();
  gui = std::make_unique<sk::GuiDevice>(engine, o);
  sk::ScreenImage drawn = pausedRace();
  EXPECT_EQ(gui->stats().heldFrames, 0);
  // The music player shows a track picked at random: it is left out.
  sk::Vec2 lo{0, 0}, hi{0, 0};
  const sk::GameObject* player = engine.scene().find("hud/pause/menu/player");
  ASSERT_TRUE(player && gui->screenRectOf(*player, lo, hi));

  ASSERT_EQ(held.rgba.size(), drawn.rgba.size());
  long total = 0, far = 0, counted = 0;
  for (int y = 0; y < held.height; ++y)
    for (int x = 0; x < held.width; ++x) {
      if (x >= lo.x && x < hi.x && y >= lo.y && y < hi.y) continue;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(held.at(x, y)[c] - drawn.at(x, y)[c]);
        total += d;
        far += d > 24;
        ++counted;
      }
    }
  // The two runs' cars stand a little apart (about one level of 255 over the frame); a held
  // picture upside down, stale or without its scene differs by tens.
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(counted), 2.0);
  EXPECT_LT(far, 200);
}

}  // namespace
}  // namespace game::test
