// Load_Settings at scene start: the first-run defaults, stored choices applied at the next start,
// values outside the tables, isFirstScene, and the frame-rate read-out it adds and removes.
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "settings/Display_FPS.h"
#include "settings/FPSLimiter.h"
#include "settings/Lowest_Quality_At_Start.h"
#include "settings_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

using namespace settings;

const char* const kZeroKeys[] = {
    kDisplayFps, kBloom, kPostEffects, kFog, kDynamicResolution, kVSync, kTaa, kHdr, kQualityLevel};

TEST_F(SettingsTest, FirstRunWritesTheDefaultsOnceAndStartsAtTheLowestLook) {
  sk::quality(engine).setMsaa(4);
  sk::quality(engine).setLevel(3);
  sk::quality(engine).setFogEnabled(true);
  load();
  for (const char* k : kZeroKeys) {
    EXPECT_TRUE(store().hasKey(k)) << k;
    EXPECT_EQ(store().getInt(k, -1), 0) << k;
  }
  EXPECT_EQ(store().getInt(kOriginalX), kW);
  EXPECT_EQ(store().getInt(kOriginalY), kH);
  EXPECT_EQ(store().getInt(kFirstRun), 1);
  EXPECT_FALSE(store().hasKey(kResolutionQuality));
  EXPECT_FALSE(store().hasKey(kAntiAliasing));
  EXPECT_EQ(sk::quality(engine).msaa(), 0);
  EXPECT_EQ(sk::quality(engine).level(), 0);
  EXPECT_FALSE(sk::quality(engine).fog().enabled);
  for (sk::Camera* c : {&mainCamera(), &secondCamera()}) {
    EXPECT_FALSE(c->allowHDR);
    EXPECT_FALSE(c->allowDynamicResolution);
  }
  EXPECT_FALSE(layer().enabled());
  EXPECT_EQ(layer().antialiasingMode, sk::Antialiasing::None);
  EXPECT_FALSE(bloomActive());
  EXPECT_TRUE(engine.scene().findObjectsOfType<Display_FPS>(true).empty());
  frame();
  EXPECT_EQ(sk::screen::width(), kW);
  EXPECT_EQ(sk::screen::height(), kH);
  EXPECT_TRUE(sk::screen::fullscreen())
      << "the first scene requests OriginalX x OriginalY full screen";

  // The next run: the screen has changed and the player has chosen things; nothing is rewritten.
  store().setInt(kQualityLevel, 2);
  store().setInt(kOriginalX, 900);
  prefsDir.reopen();
  load();
  EXPECT_EQ(store().getInt(kQualityLevel), 2);
  EXPECT_EQ(store().getInt(kOriginalX), 900);
  EXPECT_FALSE(store().hasKey(kResolutionQuality));
  EXPECT_FALSE(store().hasKey(kAntiAliasing));
  EXPECT_EQ(sk::quality(engine).level(), 2);
}

TEST_F(SettingsTest, StoredChoicesAreAppliedAtTheNextStart) {
  store().setInt(kFirstRun, 1);
  store().setInt(kOriginalX, kW);
  store().setInt(kOriginalY, kH);
  for (const char* k :
       {kDisplayFps, kBloom, kPostEffects, kFog, kDynamicResolution, kVSync, kTaa, kHdr})
    store().setInt(k, 1);
  store().setInt(kQualityLevel, 3);
  store().setInt(kAntiAliasing, 2);
  store().setInt(kResolutionQuality, 1);
  store().flush();
  prefsDir.reopen();
  profile->bloom()->active = false;
  load();
  EXPECT_TRUE(bloomActive());
  EXPECT_TRUE(layer().enabled());
  EXPECT_EQ(layer().antialiasingMode, sk::Antialiasing::Temporal);
  EXPECT_TRUE(sk::quality(engine).fog().enabled);
  EXPECT_EQ(sk::quality(engine).vSyncCount(), 1);
  EXPECT_EQ(sk::quality(engine).msaa(), 4);
  EXPECT_EQ(sk::quality(engine).level(), 3);
  for (sk::Camera* c : {&mainCamera(), &secondCamera()}) {
    EXPECT_TRUE(c->allowHDR);
    EXPECT_TRUE(c->allowDynamicResolution);
  }
  auto fps = engine.scene().findObjectsOfType<Display_FPS>();
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(&fps[0]->gameObject(), engine.scene().find("settings"));
  EXPECT_EQ(fps[0]->alignment, sk::TextAnchor::UpperRight);
  EXPECT_EQ(fps[0]->fontStyle, sk::FontStyle::Bold);
  frame();
  EXPECT_EQ(sk::screen::width(), 756) << "1080 x 0.7, truncated";
  EXPECT_EQ(sk::screen::height(), 1680);
  EXPECT_TRUE(sk::screen::fullscreen());
}

// A store that has the first run behind it but lost its base size (or holds none that makes a
// size) takes the screen's size, not a request of 0 x 0; the next start reads it back.
TEST_F(SettingsTest, AFirstRunWithoutABaseSizeTakesTheScreens) {
  for (int bad : {1, 0, -7}) {  // 1: missing, in the fresh store
    SCOPED_TRACE(bad);
    store().setInt(kFirstRun, 1);
    if (bad < 1) {
      store().setInt(kOriginalX, bad);
      store().setInt(kOriginalY, bad);
    }
    store().setInt(kResolutionQuality, 2);
    load();
    frame();
    EXPECT_EQ(sk::screen::width(), kW / 2);
    EXPECT_EQ(sk::screen::height(), kH / 2);
    EXPECT_EQ(store().getInt(kOriginalX), kW);
    EXPECT_EQ(store().getInt(kOriginalY), kH);
    EXPECT_EQ(store().getInt(kDisplayFps, -1), -1) << "the first-run defaults are not written";
    sk::screen::requestResolution(kW, kH, false);
    frame();
  }
}

// Values outside the tables leave what they govern alone; a level out of range is clamped by the
// renderer with one log line; only the first scene requests a resolution.
TEST_F(SettingsTest, ValuesOutsideTheTablesChangeNothingTheyCompareWith) {
  store().setInt(kFirstRun, 1);
  store().setInt(kOriginalX, 334);
  store().setInt(kOriginalY, 600);
  store().setInt(kAntiAliasing, 5);
  store().setInt(kResolutionQuality, 3);
  store().setInt(kHdr, 2);
  store().setInt(kVSync, 2);
  store().setInt(kBloom, 2);
  store().setInt(kQualityLevel, 99);
  sk::quality(engine).setMsaa(2);
  sk::screen::requestResolution(500, 400, false);
  frame();
  sk::test::LogCapture log;
  load(true, [](sk::Scene& s) {
    s.find("Main Camera")->getComponent<sk::Camera>()->allowHDR = true;
    s.find("Second Camera")->getComponent<sk::Camera>()->allowHDR = false;
  });
  frame();
  EXPECT_EQ(sk::quality(engine).msaa(), 2);
  EXPECT_EQ(sk::screen::width(), 500);
  EXPECT_EQ(sk::screen::height(), 400);
  EXPECT_TRUE(mainCamera().allowHDR);
  EXPECT_FALSE(secondCamera().allowHDR);
  EXPECT_EQ(sk::quality(engine).vSyncCount(), 1);
  EXPECT_FALSE(bloomActive());
  EXPECT_EQ(sk::quality(engine).level(), static_cast<int>(sk::quality(engine).levels().size()) - 1);
  EXPECT_EQ(log.count("quality: level 99"), 1);

  // Resolution quality 1 with a base of 334 pixels: 233, truncated; but not outside the first
  // scene.
  store().setInt(kResolutionQuality, 1);
  load(false);
  frame();
  EXPECT_EQ(sk::screen::width(), 500);
  load(true);
  frame();
  EXPECT_EQ(sk::screen::width(), 233);
  EXPECT_EQ(sk::screen::height(), 420);
}

TEST_F(SettingsTest, TheReadOutIsRemovedWhereverItSits) {
  store().setInt(kFirstRun, 1);
  load(false, [](sk::Scene& s) {
    s.createObject("hud").addComponent<Display_FPS>();
    auto& hidden = s.createObject("hidden");
    hidden.addComponent<Display_FPS>();
    hidden.setActive(false);
  });
  frame();
  EXPECT_TRUE(engine.scene().findObjectsOfType<Display_FPS>(true).empty());
  // Turned on: one on the Load_Settings object, styled by it; the call again adds no second.
  store().setInt(kDisplayFps, 1);
  auto* loader = engine.scene().findObjectOfType<Load_Settings>();
  loader->fpsColor = sk::Color(0, 1, 0, 1);
  loader->Update_DisplayFPS();
  loader->Update_DisplayFPS();
  auto fps = engine.scene().findObjectsOfType<Display_FPS>(true);
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(fps[0]->color.g, 1);
  EXPECT_EQ(fps[0]->color.r, 0);
}

TEST_F(SettingsTest, StartUpQualityDropsToTheLowestLevelThenTheFirstSceneTakesTheStoredOne) {
  store().setInt(kFirstRun, 1);
  store().setInt(kQualityLevel, 4);
  sk::quality(engine).setLevel(5);
  load(true, [](sk::Scene& s) {
    s.createObject("startup").addComponent<Lowest_Quality_At_Start>();
    s.createObject("limiter").addComponent<FPSLimiter>();
  });
  const auto& levels = sk::quality(engine).levels();
  EXPECT_EQ(levels[2].maximumLODLevel, 0);
  EXPECT_EQ(levels[1].maximumLODLevel, 1);
  EXPECT_EQ(levels[0].maximumLODLevel, 2);
  EXPECT_EQ(sk::quality(engine).level(), 4) << "Load_Settings of the first scene replaces level 0";
  EXPECT_EQ(sk::quality(engine).targetFrameRate(), sk::screen::refreshRate());
  // Enabled again: the lowest level once more.
  auto* low = engine.scene().findObjectOfType<Lowest_Quality_At_Start>();
  low->setEnabled(false);
  low->setEnabled(true);
  EXPECT_EQ(sk::quality(engine).level(), 0);
}

// --quality at launch: the first scene starts with that level, not the stored one, even after
// the start-up drop to the lowest level; the stored choice is left as it was.
TEST_F(SettingsTest, ALevelAskedForAtLaunchWinsOverTheStoredOne) {
  store().setInt(kFirstRun, 1);
  store().setInt(kQualityLevel, 4);
  sk::quality(engine).setLaunchLevel(2);
  load(true,
       [](sk::Scene& s) { s.createObject("startup").addComponent<Lowest_Quality_At_Start>(); });
  EXPECT_EQ(sk::quality(engine).level(), 2);
  EXPECT_EQ(store().getInt(kQualityLevel), 4);
}

}  // namespace
}  // namespace game::test
