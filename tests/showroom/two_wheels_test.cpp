// The two-wheel stunt on the real open map: a table of what is held (keys, on-screen buttons,
// throttle, on the ground or in the air) and the torque it adds to the car's body (read in the
// car's own axes before the physics step takes them), the sequences that tip again, and what
// the torques do to a real car in the air and on a kicker.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/gui_device.h"
#include "showroom/TwoWheelsDriving.h"

namespace game::test {
namespace {

class TwoWheelsTest : public OpenMapTest {
 protected:
  std::unique_ptr<sk::GuiDevice> gui;

  void SetUp() override {
    OpenMapTest::SetUp();
    gui = std::make_unique<sk::GuiDevice>(engine);
    load();
  }
  void TearDown() override {
    OpenMapTest::TearDown();
    gui.reset();
  }
  TwoWheelsDriving& stunt() { return *engine.scene().findObjectOfType<TwoWheelsDriving>(); }
  // The torque waiting for the next physics step, in the car's own axes.
  sk::Vec3 pending() {
    sk::Rigidbody* rb = controller().rigidbody();
    return glm::inverse(car()->transform().rotation()) * rb->pendingTorque();
  }
  sk::Vec3 centreOf(const char* path) {
    sk::Vec2 lo, hi;
    EXPECT_TRUE(gui->screenRectOf(*engine.scene().find(path), lo, hi)) << path;
    return sk::Vec3((lo + hi) * 0.5f, 0);
  }
  // Pressed or let go through the GUI's pointer; the GUI pass of the next frame sees it, so
  // the frame after that is the first to act on it.
  void hold(const char* path, bool down) {
    sk::Vec3 c = centreOf(path);
    if (down)
      gui->pointerDown(sk::Vec2(c), 1);
    else
      gui->pointerUp(sk::Vec2(c), 1);
    frames(1);
  }
  void throttle(float v) {
    input.setVirtualAxis("Vertical", v);
    frames(1);  // the car reads its throttle in the next physics step
  }
  // Lifted high above the map: off the ground for the next second or so.
  void intoTheAir() {
    controller().rigidbody()->setVelocity(sk::Vec3(0));
    controller().rigidbody()->setAngularVelocity(sk::Vec3(0));
    car()->transform().setPosition(sk::Vec3(-20, 40, -18));
    frames(2);
    ASSERT_FALSE(controller().isGrounded);
  }
  void expectTorque(sk::Vec3 want) {
    sk::Vec3 got = pending();
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
    EXPECT_NEAR(got.z, want.z, 1e-2f);
  }
};

TEST_F(TwoWheelsTest, NothingActsBeforeTheCarIsLookedUpAfterTwoSeconds) {
  frames(2);
  throttle(1);
  input.keyEvent(sk::Key::T, true);
  frames(1);
  EXPECT_FALSE(stunt().carController);
  expectTorque({0, 0, 0});
  seconds(2);
  EXPECT_EQ(stunt().carController.get(), &controller());
}

// What is held, on the ground or in the air, and the torque it adds in the car's own axes (roll
// about z: the tip and the balance; yaw about y: the air turns), pinned, in the frame after the
// press (`frame` 1) or later.
struct Held {
  const char* what;
  bool inTheAir;
  float throttle;
  sk::Key key;         // held; Key::None for none
  const char* button;  // held on the screen; nullptr for none
  int frame;           // frames after the press that the torque is read in
  sk::Vec3 torque;     // N m
  sk::Key alsoHeld = sk::Key::None;
};

std::vector<Held> heldCases() {
  using K = sk::Key;
  return {
      {"nothing", false, 1, K::None, nullptr, 1, {0, 0, 0}},
      {"the tip button with throttle: tip and balance",
       false,
       1,
       K::None,
       "hud/tip",
       1,
       {0, 0, 500}},
      {"the tip button held on: balance only", false, 1, K::None, "hud/tip", 2, {0, 0, -500}},
      {"the tip button without throttle: balance only",
       false,
       0,
       K::None,
       "hud/tip",
       1,
       {0, 0, -500}},
      {"the tip key with throttle", false, 1, K::T, nullptr, 1, {0, 0, 500}},
      {"the tip key without throttle", false, 0, K::T, nullptr, 2, {0, 0, -500}},
      {"an air-turn key on the ground", false, 1, K::Q, nullptr, 1, {0, 0, 0}},
      {"an air-turn button on the ground", false, 1, K::None, "hud/spinLeft", 1, {0, 0, 0}},
      {"the left key in the air", true, 0, K::Q, nullptr, 1, {0, 100, 0}},
      {"the right key in the air", true, 0, K::E, nullptr, 1, {0, -100, 0}},
      {"both keys in the air: the left one", true, 0, K::Q, nullptr, 1, {0, 100, 0}, K::E},
      {"the left button in the air: the other way, once a press",
       true,
       0,
       K::None,
       "hud/spinLeft",
       0,
       {0, -100, 0}},
      {"the left button held on in the air", true, 0, K::None, "hud/spinLeft", 1, {0, 0, 0}},
      {"the right button in the air", true, 0, K::None, "hud/spinRight", 0, {0, 100, 0}},
  };
}

TEST_F(TwoWheelsTest, WhatIsHeldAddsItsTorqueOnTheGroundAndInTheAir) {
  seconds(2.2f);
  for (const Held& h : heldCases()) {
    SCOPED_TRACE(h.what);
    throttle(h.throttle);
    if (h.inTheAir) intoTheAir();
    if (h.key != sk::Key::None) input.keyEvent(h.key, true);
    if (h.alsoHeld != sk::Key::None) input.keyEvent(h.alsoHeld, true);
    if (h.button) hold(h.button, true);  // pressed: the GUI pass of that frame sees it
    for (int i = 0; i < h.frame; ++i) frames(1);
    expectTorque(h.torque);
    // Let go, and back on the ground, before the next case.
    if (h.key != sk::Key::None) input.keyEvent(h.key, false);
    if (h.alsoHeld != sk::Key::None) input.keyEvent(h.alsoHeld, false);
    if (h.button) hold(h.button, false);
    controller().rigidbody()->setVelocity(sk::Vec3(0));
    car()->transform().setPosition(sk::Vec3(-20, 0.5f, -18));
    car()->transform().setRotation(sk::Quat(1, 0, 0, 0));
    frames(50);
  }
}

// The first frame with throttle tips a held button that had only balanced; a second press tips
// again.
TEST_F(TwoWheelsTest, TheTipComesWithTheThrottleAndAgainWithTheNextPress) {
  seconds(2.2f);
  throttle(0);
  hold("hud/tip", true);
  frames(1);
  EXPECT_FALSE(stunt().tipApplied());
  throttle(1);
  EXPECT_TRUE(stunt().tipApplied());
  hold("hud/tip", false);
  frames(1);
  EXPECT_FALSE(stunt().buttonHeld());
  expectTorque({0, 0, 0});
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, 500});
}

TEST_F(TwoWheelsTest, AKeyTipIsClearedOnlyByTheButtonsRelease) {
  seconds(2.2f);
  throttle(1);
  input.keyEvent(sk::Key::T, true);
  frames(1);
  expectTorque({0, 0, 500});
  input.keyEvent(sk::Key::T, false);
  frames(1);
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, -500});  // balance without a tip
  hold("hud/tip", false);
  frames(1);
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, 500});
}

// A pick in the side panel replaces the car; the stunt's keys and buttons act on the new one.
TEST_F(TwoWheelsTest, AfterAnotherPickTheControlsActOnTheNewCar) {
  seconds(2.2f);
  sk::GameObject* first = car();
  ASSERT_TRUE(gui->tap(*engine.scene().find("hud/open")));  // the panel of cars and paints
  frames(2);
  ASSERT_TRUE(gui->tap(*engine.scene().find("hud/panel/car2")));
  frames(2);
  ASSERT_TRUE(gui->tap(*engine.scene().find("hud/panel/close")));
  frames(2);
  ASSERT_NE(car(), first);
  throttle(1);
  input.keyEvent(sk::Key::T, true);
  frames(1);
  expectTorque({0, 0, 500});  // tip and balance, on the car now driven
  input.keyEvent(sk::Key::T, false);
  frames(1);
  intoTheAir();
  hold("hud/spinRight", true);
  expectTorque({0, 100, 0});
  hold("hud/spinRight", false);
}

TEST_F(TwoWheelsTest, TorquesTurnARealCarInTheAir) {
  seconds(2.2f);
  intoTheAir();
  auto rates = [&] {
    sk::Vec3 w =
        glm::inverse(car()->transform().rotation()) * controller().rigidbody()->angularVelocity();
    return w;
  };
  sk::Vec3 before = rates();
  input.keyEvent(sk::Key::Q, true);
  frames(15);
  input.keyEvent(sk::Key::Q, false);
  sk::Vec3 turned = rates();
  // 100 N m for 0.3 s on a body of some 2000 kg m^2 about its vertical axis: about 0.015 rad/s
  // of heading, with no roll or pitch.
  EXPECT_GT(turned.y - before.y, 0.008f);
  EXPECT_LT(std::abs(turned.x - before.x), 0.1f * (turned.y - before.y));
  EXPECT_LT(std::abs(turned.z - before.z), 0.1f * (turned.y - before.y));
}

TEST_F(TwoWheelsTest, TheKickerAndTheBalanceHoldTheCarOnTwoWheels) {
  seconds(2.2f);
  // The stunt lane's first kicker lies under the right-hand wheels of a car driving up the lane
  // at some 45 km/h; past the tipping point the held button balances it.
  float twoWheelSeconds = 0, topRoll = 0;
  bool flipped = false;
  for (int i = 0; i < 50 * 14 && car()->transform().position().z < 105; ++i) {
    sk::CarController& c = controller();
    input.setVirtualAxis("Vertical", c.speedKph > 45 ? 0.15f : 1.0f);
    bool lean = c.onTwoWheels() && c.rollAngle() > 70;
    if (lean != stunt().buttonHeld()) hold("hud/tip", lean);
    frames(1);
    if (c.onTwoWheels()) twoWheelSeconds += sk::Time::kFixedStep;
    topRoll = std::max(topRoll, c.rollAngle());
    flipped = flipped || car()->transform().up().y < 0;
  }
  EXPECT_GT(topRoll, 45.0f);
  EXPECT_FALSE(flipped);
  EXPECT_GE(twoWheelSeconds, 1.0f) << "top roll " << topRoll;
}

}  // namespace
}  // namespace game::test
