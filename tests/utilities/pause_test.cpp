// Pausing the real race scene as a player would: the HUD's pause button and the menu's resume
// through the GUI device's pointer, Escape, pad Start and the application going to the
// background, with real physics and the real store in a temporary folder.
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "utilities/PauseMenu.h"

namespace game::test {
namespace {

// Each test starts in the race scene, two frames in. The engine is declared before the GUI device
// and the audio engine because both take it in their constructors.
class PauseTest : public ::testing::Test {
 protected:
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  sk::Input input;
  sk::GuiDevice gui{engine, {.width = 1920, .height = 1080}};
  sk::AudioEngine audio{engine, sk::AudioOutput::Loopback};

  void SetUp() override {
    engine.addModule(&audio);
    engine.setService(&prefsDir.store);
    engine.setService(&input);
    engine.addModule(&input);
    // The pad helper sends its events to pad 0, so that pad is connected before the scene runs.
    input.gamepadConnected(0, true);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    frames(2);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so audio and input go before the engine. Removing
    // both modules here keeps the engine from holding pointers to destroyed objects.
    engine.shutdown();
    engine.removeModule(&input);
    engine.removeModule(&audio);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  // Paths are relative to the hud object. A missing one throws with its path, so the test fails
  // there and not on a null pointer later.
  sk::GameObject& at(const char* path) {
    sk::GameObject* hud = engine.scene().find("hud");
    sk::Transform* t = hud ? hud->transform().find(path) : nullptr;
    if (!t) throw std::runtime_error(std::string("no hud/") + path);
    return t->gameObject();
  }
  // The two frames let the press take effect, including a scene change: the restart and garage
  // test reads the new scene's name straight after this call.
  void tap(const char* path) {
    ASSERT_TRUE(gui.tap(at(path))) << path << " is not on screen";
    frames(2);
  }
  GameManager& manager() { return *engine.scene().findObjectOfType<GameManager>(); }
  PauseMenu& menu() { return *engine.scene().findObjectOfType<PauseMenu>(); }
  bool menuShown() { return at("pause/menu").activeInHierarchy(); }
  // Menu state, game clock, listener pause and menu visibility are checked separately, so a resume
  // that restores only some of them fails.
  void expectRunning() {
    EXPECT_FALSE(menu().paused());
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(sk::AudioListener::pause(engine));
    EXPECT_FALSE(menuShown());
  }
  void expectPaused() {
    EXPECT_TRUE(menu().paused());
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(sk::AudioListener::pause(engine));
    EXPECT_TRUE(menuShown());
  }
  // Press and release fall in separate frames, so the game sees the key held for one frame. One
  // call advances two frames.
  void key(sk::Key k) {
    input.keyEvent(k, true);
    frames(1);
    input.keyEvent(k, false);
    frames(1);
  }
  void pad(sk::GamepadButton b) {
    input.gamepadButtonEvent(0, b, true);
    frames(1);
    input.gamepadButtonEvent(0, b, false);
    frames(1);
  }
};

TEST_F(PauseTest, EverySourcePausesAndResumesAndTheCountdownWaitsMeanwhile) {
  struct Source {
    const char* name;
    std::function<void()> pause, resume;
  };
  const Source sources[] = {
      {"buttons", [&] { tap("pause/button"); }, [&] { tap("pause/menu/panel/resume"); }},
      {"escape", [&] { key(sk::Key::Escape); }, [&] { key(sk::Key::Escape); }},
      {"pad start", [&] { pad(sk::GamepadButton::Start); }, [&] { pad(sk::GamepadButton::Start); }},
      {"pad back resumes", [&] { pad(sk::GamepadButton::Start); },
       [&] { pad(sk::GamepadButton::East); }},
      {"background", [&] { engine.setApplicationPaused(true); },
       [&] { engine.setApplicationPaused(false); }},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    // A fresh load gives each source a full countdown. The 30 frames, half a second, leave it
    // still running.
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    frames(30);
    ASSERT_TRUE(manager().carsFrozen());  // the countdown is running
    expectRunning();
    // Twice in a row: each pause is undone by one resume.
    for (int round = 0; round < 2; ++round) {
      s.pause();
      expectPaused();
      // Sampled once the pause holds. With a time scale of 0 nothing is added to these clocks, so
      // after 120 frames, two seconds of real time, they must match exactly.
      const float countdown = manager().timeLeft;
      const double physics = engine.time().fixedTime, gameTime = engine.time().time;
      frames(120);
      EXPECT_EQ(manager().timeLeft, countdown);
      EXPECT_EQ(engine.time().fixedTime, physics);
      EXPECT_EQ(engine.time().time, gameTime);
      s.resume();
      expectRunning();
      frames(30);
      EXPECT_LT(manager().timeLeft, countdown);
    }
  }
}

// The arrows steer and Space is the handbrake: driving by keys never focuses or presses the
// HUD's pause button, and the menu the keys open starts on RESUME.
TEST_F(PauseTest, DrivingByKeysNeverPressesTheHudButtons) {
  frames(30);
  // The arrows come before Space and Return: had an arrow focused a button, the next Space or
  // Return would press it and the running check would fail.
  for (sk::Key k : {sk::Key::Up, sk::Key::Left, sk::Key::Space, sk::Key::Return, sk::Key::Down,
                    sk::Key::Space}) {
    key(k);
    expectRunning();
  }
  EXPECT_EQ(gui.focused(), nullptr);
  key(sk::Key::Escape);
  expectPaused();
  frames(1);
  EXPECT_EQ(gui.focused(), &at("pause/menu/panel/resume"));
}

TEST_F(PauseTest, PressingPauseOrResumeTwiceDoesNoHarm) {
  ASSERT_EQ(menu().pauseButtons.size(), 1u);
  // Both clicks arrive before a frame runs. If a click toggled the pause, the second would undo
  // the first.
  menu().pauseButtons[0]->click();
  menu().pauseButtons[0]->click();
  frames(1);
  expectPaused();
  menu().resumeButtons[0]->click();
  menu().resumeButtons[0]->click();
  frames(1);
  expectRunning();
}

TEST_F(PauseTest, PausedFromAPadTheMenuIsPlayedWithThePadAlone) {
  pad(sk::GamepadButton::Start);
  expectPaused();
  EXPECT_EQ(gui.focused(), &at("pause/menu/panel/resume"));
  pad(sk::GamepadButton::South);  // presses the focused button
  frames(1);
  expectRunning();
}

TEST_F(PauseTest, ComingBackFromTheBackgroundResumesEvenAfterTheMenusOwnPause) {
  tap("pause/button");
  expectPaused();
  // The background pause lands on top of the menu's own. One return to the foreground ends both,
  // so pauses are not counted.
  engine.setApplicationPaused(true);
  frames(10);
  expectPaused();
  engine.setApplicationPaused(false);
  frames(1);
  expectRunning();
}

// The settings opened from the pause menu: their BACK returns to the menu while the game is
// paused; coming back from the background resumes and closes both, so that the screen never says
// PAUSED over a running clock and Escape then pauses as the menu says. Every scene with a pause
// menu, whose music heading says the music waits, since every sound holds meanwhile.
TEST_F(PauseTest, TheSettingsOfThePauseMenuAgreeWithTheClockInEveryScene) {
  for (const char* scene : {"superMarioMap", "ComunityMap", "canyonPark", "testPad"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.loadSceneNow(scene));
    frames(30);
    EXPECT_NE(at("pause/menu/player/heading").getComponent<sk::Text>()->text.find("RESUME"),
              std::string::npos);
    tap("pause/button");
    tap("pause/menu/panel/settings");
    ASSERT_TRUE(at("settings").activeInHierarchy());
    tap("settings/back");
    expectPaused();
    tap("pause/menu/panel/settings");
    engine.setApplicationPaused(true);
    frames(5);
    engine.setApplicationPaused(false);
    frames(1);
    expectRunning();
    EXPECT_FALSE(at("settings").activeInHierarchy()) << "a settings screen over a running game";
    if (at("settings").activeInHierarchy()) tap("settings/back");  // what the player did next
    expectRunning();
    key(sk::Key::Escape);
    expectPaused();
    key(sk::Key::Escape);
    expectRunning();
  }
}

TEST_F(PauseTest, RestartAndGarageLeaveOnARunningClock) {
  // A one-object scene is enough here, since only its name, the clock and the listener are checked
  // after leaving.
  engine.registerScene("awakeScene", [](sk::Scene& s) { s.createObject("garage"); });
  const std::pair<const char*, const char*> exits[] = {
      {"pause/menu/panel/restart", "superMarioMap"}, {"pause/menu/panel/garage", "awakeScene"}};
  for (auto& [button, scene] : exits) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    frames(30);
    const float countdown = manager().timeLeft;
    tap("pause/button");
    tap(button);
    EXPECT_EQ(engine.scene().name(), scene);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(sk::AudioListener::pause(engine));
    if (std::string(scene) == "superMarioMap") {
      // The countdown falls, so a higher value than the one read after 30 frames shows that the
      // race was loaded anew and not just resumed.
      EXPECT_GT(manager().timeLeft, countdown);
    }
  }
}

TEST_F(PauseTest, TheResultsKeepEscapeAndThePauseButtonHides) {
  // The results are switched on directly, without driving a race to its end.
  at("results").setActive(true);
  frames(1);
  EXPECT_FALSE(at("pause/button").activeSelf());
  key(sk::Key::Escape);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_FALSE(menuShown());
  engine.setApplicationPaused(true);  // the background pauses whatever is shown
  EXPECT_EQ(engine.time().timeScale, 0);
  engine.setApplicationPaused(false);
  at("results").setActive(false);
  frames(1);
  EXPECT_TRUE(at("pause/button").activeSelf());
}

}  // namespace
}  // namespace game::test
