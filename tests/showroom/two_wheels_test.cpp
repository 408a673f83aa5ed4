// The two-wheel stunt on the real open map: the torques that keys and held on-screen buttons add
// to the car's body (read in the car's own axes before the physics step takes them), and what
// they do to a real car in the air and on a kicker.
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

TEST_F(TwoWheelsTest, HeldButtonTipsOnceWithThrottleThenBalancesUntilReleased) {
  seconds(2.2f);
  throttle(1);
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, 1000 - 500});
  frames(1);
  expectTorque({0, 0, -500});
  hold("hud/tip", false);
  frames(1);
  expectTorque({0, 0, 0});
  EXPECT_FALSE(stunt().buttonHeld());
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, 500});
}

TEST_F(TwoWheelsTest, WithoutThrottleOnlyBalanceUntilTheThrottleComes) {
  seconds(2.2f);
  throttle(0);
  hold("hud/tip", true);
  frames(1);
  expectTorque({0, 0, -500});
  EXPECT_FALSE(stunt().tipApplied());
  throttle(1);  // the first frame with throttle tips
  EXPECT_TRUE(stunt().tipApplied());
  hold("hud/tip", false);
  frames(1);

  // The key without throttle: no tip, only balance while held.
  throttle(0);
  input.keyEvent(sk::Key::T, true);
  frames(1);
  expectTorque({0, 0, -500});
  frames(1);
  expectTorque({0, 0, -500});
  input.keyEvent(sk::Key::T, false);
  frames(1);
  expectTorque({0, 0, 0});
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

TEST_F(TwoWheelsTest, AirTurnsActOnlyOffTheGround) {
  seconds(2.2f);
  ASSERT_TRUE(controller().isGrounded);
  input.keyEvent(sk::Key::Q, true);
  frames(1);
  expectTorque({0, 0, 0});
  hold("hud/spinLeft", true);
  frames(1);
  expectTorque({0, 0, 0});
  hold("hud/spinLeft", false);

  intoTheAir();
  expectTorque({0, 100, 0});  // Q still held
  input.keyEvent(sk::Key::E, true);
  frames(1);
  expectTorque({0, 100, 0});  // both held: only the left key
  input.keyEvent(sk::Key::Q, false);
  frames(1);
  expectTorque({0, -100, 0});
  input.keyEvent(sk::Key::E, false);
  frames(1);
  expectTorque({0, 0, 0});
  // The buttons act once per press, each the other way from its key.
  hold("hud/spinLeft", true);  // the press adds it at once, in the GUI pass
  expectTorque({0, -100, 0});
  frames(1);
  expectTorque({0, 0, 0});
  hold("hud/spinLeft", false);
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
