// The test pad played headless on real Bullet: the WheelDrive car drives off on its physics
// wheels with their visual copies, the free view flies while the car waits on its brakes, and
// Escape pauses the pad (freeing the cursor) instead of toggling full screen.
#include <gtest/gtest.h>

#include "effects/CameraControls.h"
#include "effects/TestPadControls.h"
#include "effects/WheelDrive.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "settings/Load_Settings.h"
#include "utilities/PauseMenu.h"

namespace game::test {
namespace {

// Plays the testPad scene without a window on a real engine: SetUp loads it and finds the controls
// and the car, run() advances it in steps of 1/60 s, and tap() feeds keys through the input
// module. The tests then steer by keys and a virtual axis and read back positions, brake torque,
// camera state and the cursor lock. The pointers belong to the loaded scene and hold only until
// TearDown shuts the engine down.
class TestPad : public ::testing::Test {
 protected:
  // Asset files and services go in before the load, which needs them. A failed ASSERT here makes
  // gtest skip the test body, so the tests use s, controls and car without checking them.
  void SetUp() override {
    sk::installAssetFiles(engine);
    engine.setService(&input);
    engine.addModule(&input);
    engine.setService(&prefs);
    std::string err;
    ASSERT_TRUE(engine.loadSceneNow("testPad", &err)) << err;
    s = &engine.scene();
    controls = s->findObjectOfType<TestPadControls>();
    ASSERT_NE(controls, nullptr);
    car = s->find("padCar");
    ASSERT_NE(car, nullptr);
  }
  // Members are destroyed in reverse order, so input and prefs go before engine. Shutting down and
  // removing the module here ends the engine's use of them while they still exist.
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
  }
  // The key is down for one frame and up for the next, so a second tap of the same key counts as a
  // new press.
  void tap(sk::Key k) {
    input.keyEvent(k, true);
    run(1);
    input.keyEvent(k, false);
    run(1);
  }
  sk::Engine engine;
  sk::Input input;
  sk::PreferencesStore prefs;
  sk::Scene* s = nullptr;
  TestPadControls* controls = nullptr;
  sk::GameObject* car = nullptr;
};

TEST_F(TestPad, TheCarDrivesOnItsPhysicsWheelsAndTheFreeViewFliesWhileItWaits) {
  ASSERT_NE(s->findObjectOfType<Load_Settings>(), nullptr);
  run(60);  // settle on the suspension
  auto* drive = car->getComponent<WheelDrive>();
  ASSERT_EQ(drive->wheels().size(), 4u);
  for (auto& w : drive->wheels()) {
    sk::Transform* visual = w->transform().child(0);
    ASSERT_NE(visual, nullptr) << "each wheel carries its copy of the wheel shape";
    EXPECT_TRUE(visual->gameObject().activeInHierarchy());
  }
  // Taken after the settling second, so the drop onto the suspension does not count in the height
  // comparison below.
  sk::Vec3 start = car->transform().position();
  // The axis stays at 1 through the switch to the free view, so the same input that drove the car
  // must then move only the camera.
  input.setVirtualAxis("Vertical", 1);
  run(120);
  sk::Vec3 driven = car->transform().position();
  EXPECT_GT(driven.z - start.z, 3) << "two seconds of throttle move the car forward";
  EXPECT_NEAR(driven.y, start.y, 0.3) << "on its wheels, not through the pad";

  tap(sk::Key::C);
  ASSERT_TRUE(controls->freeView());
  EXPECT_FALSE(controls->chaseCamera->activeSelf());
  sk::GameObject* free = controls->freeCamera.get();
  ASSERT_TRUE(free && free->activeSelf());
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::Locked);
  // The axes fly the camera now; the car stops on its brakes.
  sk::Vec3 camBefore = free->transform().position();
  run(180);
  EXPECT_GT(glm::length(free->transform().position() - camBefore), 10);
  // Taken after three seconds on the brakes, so the 0.05 limit measures a standing car and not its
  // stopping distance.
  sk::Vec3 held = car->transform().position();
  run(60);
  EXPECT_LT(glm::length(car->transform().position() - held), 0.05f);
  // Let go before returning to the chase view, or the held throttle would drive the car again.
  input.setVirtualAxis("Vertical", 0);

  tap(sk::Key::C);
  EXPECT_FALSE(controls->freeView());
  EXPECT_TRUE(controls->chaseCamera->activeSelf());
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::None);
  for (auto& w : drive->wheels()) EXPECT_EQ(w->brakeTorque, 0) << "the brakes let go";
  // The handbrake of the pedals and the pad ("Jump", Space) holds the rear wheels like X.
  input.keyEvent(sk::Key::Space, true);
  run(2);
  // A negative local z marks a rear wheel: those two carry the full brakeTorque, the front ones
  // stay at 0.
  for (auto& w : drive->wheels())
    EXPECT_EQ(w->brakeTorque, w->transform().localPosition().z < 0 ? drive->brakeTorque : 0);
  input.keyEvent(sk::Key::Space, false);
  run(2);
  for (auto& w : drive->wheels()) EXPECT_EQ(w->brakeTorque, 0);
}

TEST_F(TestPad, EscapePausesTheFreeViewAndFreesTheCursorInsteadOfGoingFullScreen) {
  run(5);
  tap(sk::Key::C);
  ASSERT_EQ(input.cursorLock(), sk::CursorLockMode::Locked);
  // Only a change matters, so the state before Escape is kept and compared, whatever it was.
  bool fullscreen = sk::screen::fullscreen();
  auto* pause = s->findObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  tap(sk::Key::Escape);
  EXPECT_TRUE(pause->paused());
  EXPECT_EQ(sk::screen::fullscreen(), fullscreen);
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::None) << "the pause menu needs the pointer";
  EXPECT_FALSE(controls->freeCamera->getComponent<CameraControls>()->enabled());
  tap(sk::Key::Escape);
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(input.cursorLock(), sk::CursorLockMode::Locked) << "back to looking around";
}

}  // namespace
}  // namespace game::test
