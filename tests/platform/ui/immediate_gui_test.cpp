// The immediate-mode GUI inside onGui(): buttons clicked by injected pointers, sliders with
// reversed ends, labels, and calls made outside the GUI pass.
#include <gtest/gtest.h>

#include "platform/ui/gui.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

class ArrowGui : public Component {
 public:
  int clicks = 0;
  float value = 5;
  int width = 0, height = 0;
  void onGui() override {
    width = gui::screenWidth();
    height = gui::screenHeight();
    gui::setBackgroundColor({1, 1, 1, 0.8f});
    if (gui::button({100, 900, 120, 80}, "")) ++clicks;
    value = gui::horizontalSlider({100, 800, 220, 20}, value, 10, 0);
    gui::setBackgroundColor({0, 1, 1, 1});
    gui::label({900, 1041, 150, 20}, "Mouse1: Rotate");
  }
};

class ImmediateGui : public UiTest {
 protected:
  ArrowGui& g = scene().createObject("viewer").addComponent<ArrowGui>();
};

TEST_F(ImmediateGui, AButtonIsClickedByAPressAndReleaseOnIt) {
  frame();
  EXPECT_EQ(g.width, 1920);
  EXPECT_EQ(g.height, 1080);
  tapAt({150, 950});
  EXPECT_EQ(g.clicks, 1);
  frame();  // one click, one frame
  EXPECT_EQ(g.clicks, 1);
  // Held across frames, then released on it.
  gui.pointerDown({110, 910}, 3);
  frame();
  frame();
  gui.pointerUp({200, 960}, 3);
  frame();
  EXPECT_EQ(g.clicks, 2);
  // Released off the button.
  gui.pointerDown({150, 950});
  gui.pointerUp({400, 950});
  frame();
  EXPECT_EQ(g.clicks, 2);
  EXPECT_GT(gui.stats().vertices, 0);
}

// Headless without a request to draw, nothing is drawn and no font is baked, but the immediate
// GUI's buttons still answer presses.
TEST(ImmediateGuiHeadless, PressesWorkWithoutDrawing) {
  Engine engine;
  GuiDevice gui(engine, GuiDeviceOptions{1920, 1080});
  ArrowGui& g = engine.scene().createObject("viewer").addComponent<ArrowGui>();
  engine.frame(1.0f / 60);
  gui.pointerDown({150, 950});
  gui.pointerUp({150, 950});
  engine.frame(1.0f / 60);
  EXPECT_EQ(g.clicks, 1);
  EXPECT_EQ(gui.stats().vertices, 0);
  EXPECT_EQ(gui.stats().fontBuilds, 0);
}

TEST_F(ImmediateGui, ASliderRunsFromItsLeftValueToItsRightValue) {
  frame();
  EXPECT_FLOAT_EQ(g.value, 5);
  // The thumb is 20 px wide: its centre travels from x 110 to x 310.
  gui.pointerDown({110, 810});
  frame();
  EXPECT_FLOAT_EQ(g.value, 10);  // the left end holds the left value, the larger one
  gui.pointerMove({260, 810});
  frame();
  EXPECT_NEAR(g.value, 2.5f, 1e-4f);
  gui.pointerMove({900, 810});
  gui.pointerUp({900, 810});
  frame();
  EXPECT_FLOAT_EQ(g.value, 0);
  frame();
  EXPECT_FLOAT_EQ(g.value, 0);
}

TEST(ImmediateGuiOutsideThePass, CallsDoNothing) {
  EXPECT_FALSE(gui::button({0, 0, 100, 100}, "x"));
  EXPECT_FLOAT_EQ(gui::horizontalSlider({0, 0, 100, 10}, 12, 10, 0), 10);
  gui::label({0, 0, 10, 10}, "nothing");
  EXPECT_EQ(gui::backgroundColor(), Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace sk::test
