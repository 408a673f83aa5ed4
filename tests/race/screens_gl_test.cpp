// The round's three screens drawn for real in a window (under Xvfb with Mesa): the garage, the
// race with its HUD and the results, each read back and checked to be a real picture whose HUD
// panels stand out from the 3D view behind them. Skipped when no window can be opened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/core/engine.h"
#include "race/GameManager.h"
#include "support/game_window.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

struct Mean {
  double r = 0, g = 0, b = 0;
  double distance(const Mean& o) const {
    return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
  }
};

Mean meanOf(const sk::ScreenImage& img, sk::Vec2 lo, sk::Vec2 hi) {
  Mean m;
  int n = 0;
  for (int y = std::max(0, int(lo.y)); y < std::min(img.height, int(hi.y)); ++y)
    for (int x = std::max(0, int(lo.x)); x < std::min(img.width, int(hi.x)); ++x, ++n) {
      const uint8_t* p = img.at(x, y);
      m.r += p[0];
      m.g += p[1];
      m.b += p[2];
    }
  if (n) m = {m.r / n, m.g / n, m.b / n};
  return m;
}

// Many colours across the frame, not a cleared screen or a single flat fill.
void expectARealPicture(const sk::ScreenImage& img, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_GT(img.width, 0);
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) {
      const uint8_t* p = img.at(x, y);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(colours.size(), 40u);
}

class ScreensGlTest : public sk::test::GameWindowTest {
 protected:
  void SetUp() override { openWindow(960, 540); }
  // The mean colour of a HUD object's rectangle against the same-sized strip of 3D view at
  // the screen's left edge, halfway down.
  void expectStandsOut(const sk::ScreenImage& img, const char* path) {
    SCOPED_TRACE(path);
    sk::GameObject* obj = engine.scene().find(path);
    ASSERT_NE(obj, nullptr);
    sk::Vec2 lo, hi;
    ASSERT_TRUE(gui->screenRectOf(*obj, lo, hi));
    sk::Vec2 size = hi - lo;
    sk::Vec2 viewLo{0, img.height * 0.5f - size.y * 0.5f};
    EXPECT_GT(meanOf(img, lo, hi).distance(meanOf(img, viewLo, viewLo + size)), 20);
  }
};

TEST_F(ScreensGlTest, GarageRaceWithHudAndResultsAreRealPictures) {
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  frames(5);
  sk::ScreenImage garage = shot();
  expectARealPicture(garage, "garage");
  expectStandsOut(garage, "menu/default/cars");

  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(5);
  sk::ScreenImage race = shot();
  expectARealPicture(race, "race");
  expectStandsOut(race, "hud/dash");
  expectStandsOut(race, "hud/rank");

  // Everyone over the line: the results come up at the next standings pass.
  for (controller* c : engine.scene().findObjectsOfType<controller>()) c->hasFinished = true;
  GameManager* m = engine.scene().findObjectOfType<GameManager>();
  ASSERT_NE(m, nullptr);
  // Other tests' windows on the shared display may send this one to the background; the
  // pictures are the point here, so the game is brought back each frame.
  for (int i = 0; i < 150 && !m->resultsShown(); ++i) {
    engine.setApplicationPaused(false);
    frames(1);
  }
  ASSERT_TRUE(m->resultsShown());
  sk::ScreenImage results = shot();
  expectARealPicture(results, "results");
  expectStandsOut(results, "hud/results");
  EXPECT_GT(meanOf(results, {0, 0}, {960, 540}).distance(meanOf(race, {0, 0}, {960, 540})), 1);
}

}  // namespace
}  // namespace game::test
