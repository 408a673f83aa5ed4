// The settings for real in a window (Xvfb and Mesa): the garage's settings screen opens, works
// by pointer and keys, and closes with Escape; and the race view drawn with each setting off and
// on differs where the setting must show and agrees where it must not. SK_SHOTS=DIR keeps the
// pictures (docs/settings.png and the README's race views come from here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/render/quality.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/window/window_device.h"
#include "settings/Settings_Menu.h"
#include "settings/graphics_keys.h"
#include "support/game_binary.h"
#include "support/game_window.h"
#include "support/prefs_dir.h"
#include "vehicle/cameraController.h"
#include "vehicle/touchControls.h"

namespace game::test {
namespace {

using namespace settings;

// Mean absolute difference per channel over a region (0..255).
double difference(const sk::ScreenImage& a, const sk::ScreenImage& b, int x0, int y0, int x1,
                  int y1) {
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
  return n ? sum / (3.0 * n) : 0;
}
double difference(const sk::ScreenImage& a, const sk::ScreenImage& b) {
  return difference(a, b, 0, 0, a.width, a.height);
}

class SettingsGlTest : public sk::test::GameWindowTest {
 protected:
  sk::Input input;

  void SetUp() override {
    // The size of the virtual screen: the garage asks for full screen, which a display without a
    // window manager cannot give a smaller window.
    openWindow(1280, 720);
    if (IsSkipped()) return;
    engine.addModule(&input);
    engine.setService(&input);
  }
  void TearDown() override {
    engine.removeModule(&input);
    GameWindowTest::TearDown();
  }
  sk::ScreenImage shot(const char* keep = nullptr) {
    sk::ScreenImage out = GameWindowTest::shot();
    if (const char* dir = std::getenv("SK_SHOTS"); dir && keep)
      sk::writePng(out, std::string(dir) + "/" + keep);
    return out;
  }
  void key(sk::Key k) {
    input.keyEvent(k, true);
    frames(1);
    input.keyEvent(k, false);
    frames(1);
  }
  // Inactive objects too: from the root object down.
  sk::GameObject& find(const std::string& path) {
    auto slash = path.find('/');
    sk::GameObject* root = engine.scene().find(path.substr(0, slash));
    sk::Transform* t = root ? &root->transform() : nullptr;
    if (t && slash != std::string::npos) t = t->find(path.substr(slash + 1));
    if (!t) throw std::runtime_error("no " + path);
    return t->gameObject();
  }
  void tap(const char* path) {
    sk::Vec2 lo, hi;
    ASSERT_TRUE(gui->screenRectOf(find(path), lo, hi)) << path;
    gui->pointerDown((lo + hi) * 0.5f);
    gui->pointerUp((lo + hi) * 0.5f);
    frames(1);
  }
  // The race at the start line with the stored settings, the cars held by the countdown, seen
  // from above and behind the grid so that the track runs into the distance.
  sk::ScreenImage race(const char* keep = nullptr) {
    EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
    frames(2);
    sk::GameObject& rig = find("cameraRig");
    rig.getComponent<cameraController>()->setEnabled(false);
    sk::Transform& start = find("startPosition").transform();
    sk::Vec3 ahead = start.forward();
    rig.transform().setPositionAndRotation(start.position() - ahead * 16.0f + sk::Vec3(0, 7, 0),
                                           sk::lookRotation(ahead - sk::Vec3(0, 0.3f, 0)));
    frames(6);  // TAA gathers its history
    return shot(keep);
  }
  void set(const char* key, int v) { prefsDir.store.setInt(key, v); }
};

TEST_F(SettingsGlTest, TheGarageOpensTheScreenWhichWorksByPointerAndKeysAndClosesWithEscape) {
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  frames(3);
  EXPECT_EQ(prefsDir.store.getInt(kFirstRun), 1) << "the garage wrote the first-run defaults";
  find("menu/default/settings").getComponent<sk::Button>()->click();
  frames(2);
  EXPECT_TRUE(find("menu/settings").activeInHierarchy());
  EXPECT_FALSE(find("menu/default").activeInHierarchy());
  tap("menu/settings/fogEffect");
  EXPECT_EQ(prefsDir.store.getInt(kFog), 1);
  EXPECT_TRUE(sk::quality(engine).fog().enabled);
  tap("menu/settings/displayFPS");
  shot("settings.png");
  // By keys: the focus took the first switch when the screen opened; Return flips it back.
  key(sk::Key::Return);
  EXPECT_EQ(prefsDir.store.getInt(kDisplayFps), 0);
  tap("menu/settings/scaleOpen");
  EXPECT_TRUE(find("menu/settings/scale").activeInHierarchy());
  shot("settings_scale.png");
  EXPECT_EQ(find("menu/settings/scale/steps").transform().childCount(), 6u);
  key(sk::Key::Escape);  // the render scale page's DONE
  EXPECT_FALSE(find("menu/settings/scale").activeInHierarchy());
  EXPECT_TRUE(find("menu/settings").activeInHierarchy());
  key(sk::Key::Escape);  // the screen's BACK
  EXPECT_FALSE(find("menu/settings").activeInHierarchy());
  EXPECT_TRUE(find("menu/default").activeInHierarchy());
}

// The touch page: the controls can be shown for good; tilt steering is offered only once the
// device has a motion sensor, and each choice is stored as it changes.
TEST_F(SettingsGlTest, TheTouchPageStoresItsChoicesAndOffersTiltOnlyWithASensor) {
  using sk::Key;
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  frames(3);
  find("menu/default/settings").getComponent<sk::Button>()->click();
  frames(2);
  tap("menu/settings/touchOpen");
  ASSERT_TRUE(find("menu/settings/touch").activeInHierarchy());
  EXPECT_FALSE(find("menu/settings/touch/tilt").activeInHierarchy()) << "a desktop has no sensor";
  EXPECT_TRUE(find("menu/settings/touch/noSensor").activeInHierarchy());
  tap("menu/settings/touch/alwaysShow");
  EXPECT_EQ(prefsDir.store.getInt(touchControls::kShowKey), 1);
  key(Key::Escape);  // the page's DONE
  EXPECT_FALSE(find("menu/settings/touch").activeInHierarchy());

  input.accelerometerEvent({0, -9.81f, 0});                // a sensor reports
  prefsDir.store.setFloat(touchControls::kTiltKey, 7.0f);  // out of range: shown as the most
  tap("menu/settings/touchOpen");
  ASSERT_TRUE(find("menu/settings/touch/tilt").activeInHierarchy());
  EXPECT_FALSE(find("menu/settings/touch/noSensor").activeInHierarchy());
  EXPECT_TRUE(find("menu/settings/touch/alwaysShow").getComponent<sk::Toggle>()->isOn());
  auto* strength = find("menu/settings/touch/tilt/sensitivity").getComponent<sk::Slider>();
  EXPECT_FLOAT_EQ(strength->value(), 2.0f);
  find("menu/settings/touch/tilt/steering").getComponent<sk::Dropdown>()->setValue(1);
  EXPECT_EQ(prefsDir.store.getInt(touchControls::kSteeringKey), 1);
  strength->setValue(1.5f);
  EXPECT_FLOAT_EQ(prefsDir.store.getFloat(touchControls::kTiltKey), 1.5f);
  EXPECT_EQ(find("menu/settings/touch/tilt/readout").getComponent<sk::Text>()->text, "1.5x");
  shot("settings_touch.png");
}

// The pause menu's SETTINGS opens the same screen in a race; Escape goes back to the pause menu
// and the game stays paused until the pause menu itself is left.
TEST_F(SettingsGlTest, ThePauseMenuOpensTheSettingsAndEscapeComesBackToIt) {
  ASSERT_TRUE(engine.loadSceneNow("ComunityMap"));
  frames(10);  // the new window's focus events have come and gone
  tap("hud/pause/button");
  ASSERT_TRUE(find("hud/pause/menu").activeInHierarchy());
  tap("hud/pause/menu/panel/settings");
  EXPECT_TRUE(find("hud/settings").activeInHierarchy());
  EXPECT_FALSE(find("hud/pause/menu").activeInHierarchy());
  tap("hud/settings/HDR");
  EXPECT_EQ(prefsDir.store.getInt(kHdr), 1) << "the switch works while the game is paused";
  key(sk::Key::Escape);
  EXPECT_FALSE(find("hud/settings").activeInHierarchy());
  EXPECT_TRUE(find("hud/pause/menu").activeInHierarchy());
  EXPECT_EQ(engine.time().timeScale, 0);
  key(sk::Key::Escape);
  EXPECT_FALSE(find("hud/pause/menu").activeInHierarchy());
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(SettingsGlTest, EachSettingChangesTheRaceViewOnlyWhenItIsOn) {
  if (sk::test::emulated()) {
    // Under qemu-user llvmpipe's code generator crashes on the race view's shadow map, and
    // softpipe would take most of an hour over this test's dozen race views; shadows under qemu
    // are drawn by the shadow tests on softpipe.
    GTEST_SKIP() << "left to a native run";
  }
  set(kFirstRun, 1);
  race();  // the first race shows the controls hint
  // The same settings draw the same picture: two of three views agree. (A window of another test
  // on the same virtual display can spoil one read-back; it never spoils two alike.)
  sk::ScreenImage base = race("race_lowest.png");
  sk::ScreenImage again = race();
  if (difference(again, base) >= 0.5) {
    sk::ScreenImage third = race();
    if (difference(third, again) < 0.5) base = again;
    EXPECT_LT(std::min(difference(third, base), difference(third, again)), 0.5)
        << "the same settings draw the same picture";
  }
  const int w = base.width, h = base.height;

  set(kFog, 1);
  EXPECT_GT(difference(race("race_fog.png"), base, 0, 0, w, h / 2), 1.0)
      << "fog veils the distance";
  set(kFog, 0);

  set(kBloom, 1);
  EXPECT_LT(difference(race(), base), 0.5) << "bloom without the post effects draws as before";
  set(kPostEffects, 1);
  const sk::ScreenImage bloom = race();
  set(kBloom, 0);
  const sk::ScreenImage post = race();
  EXPECT_LT(difference(post, base), 0.5) << "the post effects with nothing on draw as before";
  EXPECT_GT(difference(bloom, post), 0.3) << "bloom glows";
  set(kTaa, 1);
  EXPECT_GT(difference(race(), post), 0.1) << "temporal anti-aliasing blends the edges";
  set(kTaa, 0);
  set(kPostEffects, 0);

  set(kHdr, 1);
  EXPECT_GT(difference(race(), base), 0.5) << "HDR tone maps the light";
  set(kHdr, 0);

  sk::quality(engine).setMsaa(4);
  const sk::ScreenImage msaa = race();
  double msaaAll = difference(msaa, base);
  EXPECT_GT(msaaAll, 0.02) << "edges are smoothed";
  EXPECT_LT(msaaAll, 2.0) << "but only the edges";
  sk::quality(engine).setMsaa(0);

  // Dynamic resolution against a frame time no frame here meets: the render scale steps down and
  // the picture coarsens; switched off, the full scale is back.
  sk::quality(engine).setTargetFrameRate(1000);
  set(kDynamicResolution, 1);
  race();
  frames(30);
  EXPECT_LT(sk::quality(engine).renderScale(), 0.9f);
  EXPECT_GE(sk::quality(engine).renderScale(), 0.5f);
  EXPECT_GT(difference(shot(), base), 0.5) << "fewer pixels, scaled up";
  set(kDynamicResolution, 0);
  EXPECT_LT(difference(race(), base), 0.5);
  EXPECT_EQ(sk::quality(engine).renderScale(), 1.0f);
  sk::quality(engine).setTargetFrameRate(-1);

  sk::quality(engine).setLevel(static_cast<int>(sk::quality(engine).levels().size()) - 1, false);
  EXPECT_GT(difference(race("race_highest.png"), base), 0.5) << "the highest level casts shadows";
  sk::quality(engine).setLevel(0, false);
  EXPECT_LT(difference(race(), base), 0.5) << "and the lowest draws as before";
}

}  // namespace
}  // namespace game::test
