// The garage's settings screen as shipped, laid out by the GUI without a window: its buttons keep
// clear of each other at every screen shape, and keys never reach a page hidden under another.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

// Opens the shipped garage's settings screen on a GUI device that needs no window, then checks its
// layout and its keyboard focus. SetUp loads the scene and taps the menu's settings button, so
// each test begins with the screen already open. From there the tests resize the GUI and compare
// rectangles, or send key events through the input module and ask the GUI which object has the
// focus. Layout and focus are read after frames have run, since a resize or key event is followed
// by a frame before its result is checked.
class SettingsScreenTest : public ::testing::Test {
 protected:
  // The order of these members matters: the GUI device is built from the engine and so comes after
  // it, and destruction runs in reverse, with the store's folder going last.
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  sk::Input input;
  sk::GuiDevice gui{engine, {.width = 1920, .height = 1080}};

  void SetUp() override {
    engine.setService(&prefsDir.store);
    engine.setService(&input);
    engine.addModule(&input);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
    frames(2);
    ASSERT_TRUE(gui.tap(at("menu/default/settings")));
    frames(2);
    ASSERT_TRUE(at("menu/settings").activeInHierarchy());
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  sk::GameObject& at(const std::string& path) {
    auto slash = path.find('/');
    sk::GameObject* root = engine.scene().find(path.substr(0, slash));
    sk::Transform* t = root ? root->transform().find(path.substr(slash + 1)) : nullptr;
    if (!t) throw std::runtime_error("no " + path);
    return t->gameObject();
  }
  void key(sk::Key k) {
    input.keyEvent(k, true);
    // Press and release fall in separate frames, so the press is seen as held for one frame and
    // the same key can count as a new press next time, as in Down, Down.
    frames(1);
    input.keyEvent(k, false);
    frames(1);
  }
  static bool under(const sk::GameObject* o, const sk::GameObject& page) {
    // The walk starts at the object itself, so the page counts as under itself; a null focus gives
    // false.
    for (const sk::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &page) return true;
    return false;
  }
};

TEST_F(SettingsScreenTest, BackKeepsClearOfTheSwitchesAtEveryScreenShape) {
  const char* controls[] = {
      "displayFPS",   "postEffects",       "bloomEffect",  "temporalAntiAliasing",
      "HDR",          "fogEffect",         "vSync",        "dynamicResolution",
      "qualityLevel", "resolutionQuality", "antiAliasing", "scaleOpen",
      "touchOpen"};
  for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2400, 1080}, {1024, 768}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    gui.setScreenSize(w, h);
    // The frame lays the screen out at the new size before the rectangles are read.
    frames(1);
    sk::Vec2 blo, bhi;
    ASSERT_TRUE(gui.screenRectOf(at("menu/settings/back"), blo, bhi));
    for (const char* c : controls) {
      SCOPED_TRACE(c);
      sk::Vec2 lo, hi;
      ASSERT_TRUE(gui.screenRectOf(at(std::string("menu/settings/") + c), lo, hi));
      // Rectangles overlap only if they do so on both axes. The comparisons are strict, so edges
      // that merely touch pass: with BACK ending at x = 200 and a switch starting at 200, 200 <
      // 200 is false.
      const bool overlaps = lo.x < bhi.x && blo.x < hi.x && lo.y < bhi.y && blo.y < hi.y;
      EXPECT_FALSE(overlaps) << "BACK " << blo.x << "," << blo.y << " " << bhi.x << "," << bhi.y
                             << " against " << lo.x << "," << lo.y << " " << hi.x << "," << hi.y;
    }
  }
}

TEST_F(SettingsScreenTest, TheArrowsStayOnTheRenderScalePage) {
  ASSERT_TRUE(gui.tap(at("menu/settings/scaleOpen")));
  frames(2);
  const sk::GameObject& page = at("menu/settings/scale");
  ASSERT_TRUE(page.activeInHierarchy());
  // Round the page every way: each move lands on one of its own controls.
  const sk::Key moves[] = {sk::Key::Down,  sk::Key::Down,  sk::Key::Down,  sk::Key::Right,
                           sk::Key::Right, sk::Key::Up,    sk::Key::Left,  sk::Key::Left,
                           sk::Key::Left,  sk::Key::Down,  sk::Key::Down,  sk::Key::Down,
                           sk::Key::Left,  sk::Key::Up,    sk::Key::Up,    sk::Key::Up,
                           sk::Key::Right, sk::Key::Right, sk::Key::Right, sk::Key::Up};
  for (sk::Key k : moves) {
    key(k);
    const sk::GameObject* f = gui.focused();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(under(f, page)) << "the focus went to " << f->name << " under the page";
  }
  key(sk::Key::Escape);  // the page's DONE
  EXPECT_FALSE(page.activeInHierarchy());
  key(sk::Key::Down);
  // The page lies below menu/settings too, so this check means something only because the page was
  // found closed first. It also fails if closing left nothing focused.
  EXPECT_TRUE(under(gui.focused(), at("menu/settings")));
}

}  // namespace
}  // namespace game::test
