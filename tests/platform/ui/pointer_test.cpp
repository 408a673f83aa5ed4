// Presses, releases and clicks reaching the retained widgets, headless.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

// Each test builds its own widgets under one canvas and feeds screen pixels to the GUI. On the
// 1920x1080 screen px() turns canvas (300, -100) into pixel (1260, 640). A frame runs after
// building and before the first press.
class Pointer : public UiTest {
 protected:
  GameObject& canvas = makeCanvas();

  // Without a parent the button goes straight under the canvas. The listener holds the caller's
  // counter by reference, so the counter must outlive every click the test sends.
  Button& makeButton(const std::string& name, Vec2 pos, int& clicks, GameObject* parent = nullptr) {
    GameObject& o = makeRect(parent ? *parent : canvas, name, pos, {200, 80});
    auto& b = o.addComponent<Button>();
    b.addListener([&clicks] { ++clicks; });
    return b;
  }
};

TEST_F(Pointer, PressAndReleaseOnTheButtonClicksIt) {
  int clicks = 0;
  makeButton("play", {300, -100}, clicks);
  frame();
  tapAt(px({300, -100}));
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click, also when the pointer comes back later.
  gui.pointerDown(px({300, -100}));
  frame();
  gui.pointerMove(px({-400, 0}));
  gui.pointerUp(px({-400, 0}));
  frame();
  EXPECT_EQ(clicks, 1);
  // Pressed elsewhere and released on it: no click either.
  gui.pointerDown(px({0, 300}));
  // Down and up arrive in the same frame at different places. The press began on empty canvas, so
  // ending over the button is not enough.
  gui.pointerUp(px({300, -100}));
  frame();
  EXPECT_EQ(clicks, 1);
  // Edges count as on the button; a pixel outside does not.
  tapAt(px({300 + 99, -100 - 39}));
  // The button reaches 100 units sideways and 40 up or down from its centre. Offsets (99, -39)
  // fall inside and 102 falls outside, so the two taps add one click.
  tapAt(px({300 + 102, -100}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, InactiveDisabledAndNonInteractableButtonsGetNothing) {
  int a = 0, b = 0, c = 0, d = 0;
  // The panel has a rectangle but no widget of its own. It matters only as the parent of the
  // second button, whose own active flag stays on.
  GameObject& panel = makeRect(canvas, "panel", {0, 0}, {1920, 1080});
  makeButton("inactiveSelf", {-600, 0}, a).gameObject().setActive(false);
  makeButton("inactiveParent", {-200, 0}, b, &panel);
  makeButton("disabled", {200, 0}, c).setEnabled(false);
  makeButton("greyed", {600, 0}, d).interactable = false;
  panel.setActive(false);
  frame();
  // The buttons are 200 wide and 400 apart, so each tap can reach only one of them and a wrong
  // click cannot come from a neighbour.
  for (float x : {-600.0f, -200.0f, 200.0f, 600.0f}) tapAt(px({x, 0}));
  EXPECT_EQ(a + b + c + d, 0);
  // Back on, they work.
  panel.setActive(true);
  frame();
  tapAt(px({-200, 0}));
  EXPECT_EQ(b, 1);
}

TEST_F(Pointer, TheTopmostWidgetTakesThePress) {
  int below = 0, above = 0;
  makeButton("below", {0, 0}, below);
  makeButton("above", {50, 0}, above);  // later in the tree: drawn over the first
  frame();
  // "below" covers x -100 to 100 and "above" covers -50 to 150. Thus 25 lies in both and must go
  // to the later one, while -80 lies only in the first.
  tapAt(px({25, 0}));
  tapAt(px({-80, 0}));
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
  // A panel image over both blocks them; a text label (no raycast) does not.
  GameObject& label = makeRect(canvas, "label", {0, 0}, {600, 200});
  label.addComponent<Text>().text = "over";
  frame();
  tapAt(px({25, 0}));
  EXPECT_EQ(above, 2);
  // The image is created last, so it lies over both buttons. Being half transparent does not let
  // presses through.
  makeRect(canvas, "shade", {0, 0}, {1920, 1080}).addComponent<Image>().color = {0, 0, 0, 0.5f};
  frame();
  tapAt(px({25, 0}));
  tapAt(px({-80, 0}));
  EXPECT_EQ(above, 2);
  EXPECT_EQ(below, 1);
}

TEST_F(Pointer, APressOnAChildReachesItsButton) {
  int clicks = 0;
  Button& b = makeButton("buy", {0, 0}, clicks);
  // The icon covers x 40 to 80 inside the button and its image is in front there. The press has to
  // climb from the icon to the parent for the click to count.
  GameObject& icon = makeRect(b.gameObject(), "icon", {60, 0}, {40, 40});
  icon.addComponent<Image>();
  frame();
  tapAt(px({60, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, EventTriggersFireDownOnPressAndUpOnReleaseAnywhere) {
  GameObject& o = makeRect(canvas, "tilt", {-700, -350}, {160, 160});
  o.addComponent<Button>();
  auto& t = o.addComponent<EventTrigger>();
  std::vector<std::string> seen;
  t.add(EventTriggerType::PointerDown, [&] { seen.push_back("down"); });
  t.add(EventTriggerType::PointerUp, [&] { seen.push_back("up"); });
  frame();
  gui.pointerDown(px({-700, -350}), 1);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
  // The release is far outside the 160-unit square, where a button would give no click. The
  // trigger still hears it because the pointer with this id was pressed on it.
  gui.pointerMove(px({0, 0}), 1);
  gui.pointerUp(px({0, 0}), 1);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Pointer, TwoFingersHoldTwoWidgetsAtOnce) {
  std::vector<std::string> seen;
  for (float x : {-500.0f, 500.0f}) {
    GameObject& o = makeRect(canvas, x < 0 ? "left" : "right", {x, 0}, {200, 200});
    auto& t = o.addComponent<EventTrigger>();
    std::string n = o.name;
    // The name is captured by value because n ends with each pass of the loop; seen outlives both
    // triggers and is shared by reference.
    t.add(EventTriggerType::PointerDown, [&seen, n] { seen.push_back(n + " down"); });
    t.add(EventTriggerType::PointerUp, [&seen, n] { seen.push_back(n + " up"); });
  }
  frame();
  gui.pointerDown(px({-500, 0}), 1);
  gui.pointerDown(px({500, 0}), 2);
  // Both presses and the first release fall into one frame. They must be delivered in call order,
  // and lifting pointer 1 must leave the right widget held by pointer 2.
  gui.pointerUp(px({-500, 0}), 1);
  frame();
  gui.pointerUp(px({500, 0}), 2);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"left down", "right down", "left up", "right up"}));
}

TEST_F(Pointer, TogglesFlipAndSlidersFollowTheDrag) {
  auto& toggle = makeRect(canvas, "fog", {0, 200}, {300, 60}).addComponent<Toggle>();
  auto& slider = makeRect(canvas, "volume", {0, -200}, {1000, 40}).addComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  int changes = 0;
  slider.addListener([&](float) { ++changes; });
  frame();
  tapAt(px({0, 200}));
  EXPECT_TRUE(toggle.isOn());
  tapAt(px({0, 200}));
  EXPECT_FALSE(toggle.isOn());

  gui.pointerDown(px({-250, -200}));  // a quarter along
  frame();
  // The slider is 1000 wide and centred, so it starts at x -500: (-250 + 500) / 1000 = 0.25, and
  // 0.25 of the range 0 to 10 is 2.5.
  EXPECT_NEAR(slider.value(), 2.5f, 1e-3f);
  gui.pointerMove(px({900, -200}));  // past the end: clamps
  frame();
  EXPECT_FLOAT_EQ(slider.value(), 10);
  gui.pointerUp(px({900, -200}));
  frame();
  // One change comes from the press and one from the drag. The release at the same spot leaves the
  // value at 10 and adds none.
  EXPECT_EQ(changes, 2);
  slider.interactable = false;  // a gauge
  // The left end would map to 0, so a value still at 10 shows that the press was ignored.
  tapAt(px({-500, -200}));
  EXPECT_FLOAT_EQ(slider.value(), 10);
}

TEST_F(Pointer, ADropDownOpensAndAChosenRowSelectsIt) {
  auto& d = makeRect(canvas, "quality", {0, 300}, {400, 60}).addComponent<Dropdown>();
  d.options = {"Fast", "Good", "Beautiful"};
  std::vector<int> picks;
  d.addListener([&](int i) { picks.push_back(i); });
  int behind = 0;
  // Being created after the drop-down, this button would be on top by tree order alone. It covers
  // y 80 to 160, around the tap at 120, yet the open list must win.
  makeButton("behind", {0, 120}, behind);  // under the open list's last row
  frame();
  tapAt(px({0, 300}));
  EXPECT_TRUE(d.expanded());
  // Rows are 60 px high below the box: the third is 150..210 units below its centre.
  tapAt(px({0, 300 - 180}));
  EXPECT_FALSE(d.expanded());
  // The listener gets the zero-based index of the row, so the third option arrives as 2.
  EXPECT_EQ(picks, (std::vector<int>{2}));
  EXPECT_EQ(behind, 0);
  // Opened again, a press outside closes it and reaches nothing.
  tapAt(px({0, 300}));
  tapAt(px({700, -400}));
  EXPECT_FALSE(d.expanded());
  EXPECT_EQ(picks.size(), 1u);
}

}  // namespace
}  // namespace sk::test
