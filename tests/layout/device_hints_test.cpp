// Hints in the words of the device in hand, on the real scenes headless: the pause menu's line,
// the quit card and the first race's controls (a picture of the two thumbs' areas for a touch
// player, the keys or the pad's buttons otherwise), which goes once the player drives or a few
// seconds after GO; and the shop's levels that the money does not cover, greyed out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "garage/profile.h"
#include "layout/recorded_scene.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "race/controls_hint.h"
#include "vehicle/inputManager.h"

namespace game::test {
namespace {

class DeviceHintsTest : public RecordedSceneTest {
 protected:
  // Devices, each used once: a finger in a corner, a key nobody reads, a pad's shoulder.
  struct Device {
    const char* name;
    std::function<void()> use;
  };
  std::vector<Device> devices() {
    return {{"touch", [this] { useTouch(); }},
            {"keys", [this] { useKeys(); }},
            {"pad", [this] {
               input.gamepadButtonEvent(0, sk::GamepadButton::LeftShoulder, true);
               frames(1);
               input.gamepadButtonEvent(0, sk::GamepadButton::LeftShoulder, false);
               frames(2);
             }}};
  }
  // Every text the pass drew, by the component or object that drew it.
  std::string textsOf(const std::string& owner) {
    std::string all;
    for (const sk::GuiItem& i : gui.items())
      if (i.kind == sk::GuiItem::Kind::Text && i.owner.rfind(owner, 0) == 0) all += i.text + "|";
    return all;
  }
};

TEST_F(DeviceHintsTest, PauseLineQuitCardAndControlsNameTheDeviceUsedLast) {
  struct Expect {
    const char* pause;     // part of the pause menu's line
    const char* controls;  // part of the first race's controls
    const char* quit;      // part of the quit card's line
  };
  const Expect expect[] = {{"Tap RESUME", "STEER", "Tap LEAVE"},
                           {"Escape resumes", "Left Shift", "Return: leave"},
                           {"Pad Start", "right trigger", "Pad A: leave"}};
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(2);
  auto list = devices();
  for (size_t d = 0; d < list.size(); ++d) {
    SCOPED_TRACE(list[d].name);
    list[d].use();
    EXPECT_NE(textsOf("controlsHint").find(expect[d].controls), std::string::npos)
        << textsOf("controlsHint");
  }
  key(sk::Key::Escape);
  for (size_t d = 0; d < list.size(); ++d) {
    SCOPED_TRACE(list[d].name);
    list[d].use();
    const sk::Text* line =
        engine.scene().find("hud/pause/menu/panel/hint")->getComponent<sk::Text>();
    EXPECT_NE(line->text.find(expect[d].pause), std::string::npos) << line->text;
  }
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  frames(2);
  key(sk::Key::Escape);  // the garage's home screen asks before the game quits
  for (size_t d = 0; d < list.size(); ++d) {
    SCOPED_TRACE(list[d].name);
    list[d].use();
    EXPECT_NE(textsOf("screenBack").find(expect[d].quit), std::string::npos)
        << textsOf("screenBack");
  }
}

TEST_F(DeviceHintsTest, ThePadsXBurnsTheNitrousTheControlsNameForIt) {
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(2);
  inputManager* player = engine.scene().findWithTag("Player")->getComponent<inputManager>();
  ASSERT_NE(player, nullptr);
  input.gamepadButtonEvent(0, sk::GamepadButton::West, true);
  frames(2);
  EXPECT_TRUE(player->boosting);
  input.gamepadButtonEvent(0, sk::GamepadButton::West, false);
  frames(2);
  EXPECT_FALSE(player->boosting);
}

TEST_F(DeviceHintsTest, TheControlsGoOnceThePlayerDrivesOrAFewSecondsAfterGo) {
  // Nobody drives: up through the countdown, gone a few seconds after GO.
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(2);
  controlsHint* hint = engine.scene().findObjectOfType<controlsHint>();
  GameManager* m = engine.scene().findObjectOfType<GameManager>();
  ASSERT_TRUE(hint && m);
  while (m->timeLeft > 0) {
    ASSERT_TRUE(hint->enabled()) << "gone before GO, at " << m->timeLeft;
    frames(1);
  }
  frames(static_cast<int>(hint->secondsAfterGo * 60) + 5);
  EXPECT_FALSE(hint->enabled());

  // Seen once: a second race has none; a new player who steers after GO sends it away at once.
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(2);
  EXPECT_FALSE(engine.scene().findObjectOfType<controlsHint>()->enabled());
  prefsDir.store.setInt(controlsHint::kShownKey, 0);
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(2);
  hint = engine.scene().findObjectOfType<controlsHint>();
  m = engine.scene().findObjectOfType<GameManager>();
  while (m->timeLeft > 0) frames(1);
  ASSERT_TRUE(hint->enabled());
  input.keyEvent(sk::Key::W, true);
  frames(3);
  input.keyEvent(sk::Key::W, false);
  EXPECT_FALSE(hint->enabled());
}

TEST_F(DeviceHintsTest, ShopLevelsTheMoneyDoesNotCoverAreGreyedAndStaySilent) {
  prefsDir.store.setInt(profile::kCurrency, 0);
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  frames(2);
  auto tap = [&](const char* path) {
    ASSERT_TRUE(gui.tap(*engine.scene().find(path))) << path;
    frames(3);
  };
  tap("menu/default/cars");
  tap("menu/browse/buy");  // the first car is free
  tap("menu/browse/upgrades");
  tap("menu/shop/kinds/engineUpgrade");
  sk::GameObject* levels = engine.scene().find("menu/shop/levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_GE(levels->transform().childCount(), 2u);
  auto buttonOf = [&](size_t i) {
    return levels->transform().child(i)->gameObject().getComponent<sk::Button>();
  };
  EXPECT_TRUE(buttonOf(0)->interactable) << "the level the car has";
  EXPECT_FALSE(buttonOf(1)->interactable) << "Engine 1 with $0";
  // Paid for, it lights up; the money is untouched by the greyed press.
  ASSERT_TRUE(gui.tap(levels->transform().child(1)->gameObject()));
  frames(3);
  EXPECT_EQ(prefsDir.store.getInt(profile::kCurrency), 0);
  prefsDir.store.setInt(profile::kCurrency, 100000);
  frames(2);
  EXPECT_TRUE(buttonOf(1)->interactable);
}

}  // namespace
}  // namespace game::test
