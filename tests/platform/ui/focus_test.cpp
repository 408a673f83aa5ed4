// Menus without a mouse: synthetic key and pad events move the focus between the top canvas's
// interactable buttons and press the focused one through the GUI's pointer path.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

class FocusTest : public UiTest {
 protected:
  Input input;
  std::map<std::string, int> clicks;

  void SetUp() override {
    engine.addModule(&input);
    engine.setService(&input);
  }
  void TearDown() override { engine.removeModule(&input); }

  GameObject& button(GameObject& canvas, const std::string& name, Vec2 pos) {
    GameObject& b = makeRect(canvas, name, pos, {200, 80});
    b.addComponent<Button>().addListener([this, name] { ++clicks[name]; });
    return b;
  }
  void key(Key k) {
    input.keyEvent(k, true);
    frame();
    input.keyEvent(k, false);
    frame();
  }
  void pad(GamepadButton b) {
    input.gamepadButtonEvent(0, b, true);
    frame();
    input.gamepadButtonEvent(0, b, false);
    frame();
  }
};

TEST_F(FocusTest, ArrowsWalkAGridSkipDisabledButtonsAndReturnPresses) {
  GameObject& c = makeCanvas();
  // tl  tr
  // bl  (off)  far
  button(c, "tl", {-300, 100});
  button(c, "tr", {300, 100});
  button(c, "bl", {-300, -100});
  button(c, "off", {300, -100}).getComponent<Button>()->interactable = false;
  button(c, "far", {700, -100});
  frame();

  key(Key::Return);  // the first key works at once, on the top-left button
  EXPECT_EQ(clicks["tl"], 1);
  key(Key::Right);
  key(Key::Space);
  EXPECT_EQ(clicks["tr"], 1);
  key(Key::Down);  // "off" cannot be focused: the nearest one that way
  key(Key::Return);
  EXPECT_EQ(clicks["off"], 0);
  EXPECT_EQ(clicks["far"], 1);
  key(Key::Left);
  key(Key::Return);
  EXPECT_EQ(clicks["bl"], 1);
  key(Key::Left);  // nothing further left: the focus stays
  key(Key::Return);
  EXPECT_EQ(clicks["bl"], 2);
}

TEST_F(FocusTest, OnlyTheTopCanvasIsWalkedAndAPointerHidesTheFocusUntilAKey) {
  GameObject& below = makeCanvas("below");
  button(below, "under", {0, 0});
  GameObject& top = makeCanvas("top");
  top.getComponent<Canvas>()->sortOrder = 5;
  button(top, "a", {-300, 300});
  button(top, "b", {300, 300});
  frame();
  key(Key::Right);
  key(Key::Right);
  key(Key::Return);
  EXPECT_EQ(clicks["b"], 1);

  tapAt(px({-300, 300}));  // the mouse: a normal click, the highlight goes
  EXPECT_EQ(clicks["a"], 1);
  key(Key::Return);  // the focus was hidden, not lost: the key presses where it stayed
  EXPECT_EQ(clicks["b"], 2);

  top.setActive(false);  // the focused button went: the next key starts on the canvas below
  frame();
  key(Key::Up);
  key(Key::Return);
  EXPECT_EQ(clicks["under"], 1);
}

TEST_F(FocusTest, ThePadsDpadMovesAndSouthPresses) {
  input.gamepadConnected(0, true);
  GameObject& c = makeCanvas();
  button(c, "up", {0, 200});
  button(c, "down", {0, -200});
  frame();
  pad(GamepadButton::DpadDown);
  pad(GamepadButton::DpadDown);
  pad(GamepadButton::South);
  EXPECT_EQ(clicks["down"], 1);
  pad(GamepadButton::DpadUp);
  pad(GamepadButton::South);
  EXPECT_EQ(clicks["up"], 1);
  EXPECT_EQ(clicks["down"], 1);
}

// A settings screen by keys alone: a toggle flips, a slider moves with left and right, an open
// drop-down steps with up and down and closes with a press; Escape and the pad's East button
// press the cancel button (or first close an open list).
TEST_F(FocusTest, KeysWorkTogglesSlidersAndDropDownsAndBackPressesCancel) {
  input.gamepadConnected(0, true);
  GameObject& c = makeCanvas();
  auto& toggle = makeRect(c, "toggle", {0, 300}, {400, 70}).addComponent<Toggle>();
  auto& slider = makeRect(c, "slider", {0, 150}, {400, 40}).addComponent<Slider>();
  slider.setValueWithoutNotify(0.5f);
  auto& list = makeRect(c, "list", {0, 0}, {400, 70}).addComponent<Dropdown>();
  list.options = {"a", "b", "c"};
  button(c, "back", {0, -300}).getComponent<Button>()->cancel = true;
  button(c, "other", {500, -300});
  frame();
  key(Key::Return);  // the top widget, the toggle, has the focus from the start
  EXPECT_TRUE(toggle.isOn());
  key(Key::Down);
  key(Key::Right);
  key(Key::Right);
  EXPECT_FLOAT_EQ(slider.value(), 0.6f);
  key(Key::Left);
  EXPECT_FLOAT_EQ(slider.value(), 0.55f);
  key(Key::Down);
  key(Key::Return);  // opens the list
  EXPECT_TRUE(list.expanded());
  key(Key::Down);
  key(Key::Down);
  key(Key::Down);  // no further than the last entry
  EXPECT_EQ(list.value(), 2);
  key(Key::Up);
  EXPECT_EQ(list.value(), 1);
  key(Key::Escape);  // closes the list, presses nothing
  EXPECT_FALSE(list.expanded());
  EXPECT_EQ(clicks["back"], 0);
  key(Key::Escape);
  EXPECT_EQ(clicks["back"], 1);
  pad(GamepadButton::East);
  EXPECT_EQ(clicks["back"], 2);
  EXPECT_EQ(clicks["other"], 0);
}

// Screens that swap on one canvas: the focus goes to the new screen's main button, shown when
// keys brought the screen and hidden when the mouse did; the first key then moves it.
TEST_F(FocusTest, ANewScreensMainButtonTakesTheFocusAndTheFirstKeyMovesIt) {
  GameObject& c = makeCanvas();
  GameObject& first = makeRect(c, "first", {0, 0}, {0, 0});
  GameObject& second = makeRect(c, "second", {0, 0}, {0, 0});
  second.setActive(false);
  auto swap = [&](bool toSecond) {
    first.setActive(!toSecond);
    second.setActive(toSecond);
  };
  button(first, "open", {0, 0}).getComponent<Button>()->addListener([&] { swap(true); });
  button(second, "top", {0, 300});
  GameObject& main = button(second, "main", {0, 0});
  main.getComponent<Button>()->defaultFocus = true;
  button(second, "below", {0, -300});
  button(second, "close", {600, -300}).getComponent<Button>()->addListener([&] { swap(false); });
  frame();

  key(Key::Return);  // opens the second screen by keys
  EXPECT_EQ(gui.focused(), &main);
  key(Key::Down);  // one press moves the ring off the main button
  key(Key::Return);
  EXPECT_EQ(clicks["below"], 1);
  EXPECT_EQ(clicks["main"], 0);

  // By mouse: the focus still follows the screens, hidden, and the first key moves it.
  input.mouseButtonEvent(MouseButton::Left, true, px({600, -300}));
  input.mouseButtonEvent(MouseButton::Left, false, px({600, -300}));
  tapAt(px({600, -300}));
  tapAt(px({0, 0}));
  frame();
  EXPECT_EQ(clicks["open"], 2);
  EXPECT_EQ(gui.focused(), &main);
  key(Key::Up);
  key(Key::Return);
  EXPECT_EQ(clicks["top"], 1);
  EXPECT_EQ(clicks["main"], 0);
}

// A driving screen's buttons are not for the arrows and the handbrake's Space; its cancel
// button still answers Escape.
TEST_F(FocusTest, UnfocusableButtonsIgnoreArrowsAndPressesButCancelStillAnswersBack) {
  GameObject& c = makeCanvas();
  button(c, "pause", {800, 450}).getComponent<Button>()->focusable = false;
  Button& leave = *button(c, "leave", {-800, 450}).getComponent<Button>();
  leave.focusable = false;
  leave.cancel = true;
  frame();
  key(Key::Up);
  key(Key::Space);
  key(Key::Return);
  EXPECT_EQ(clicks["pause"], 0);
  EXPECT_EQ(clicks["leave"], 0);
  EXPECT_EQ(gui.focused(), nullptr);
  key(Key::Escape);
  EXPECT_EQ(clicks["leave"], 1);
}

}  // namespace
}  // namespace sk::test
