// The on-screen driving controls: fingers from the window library's touch events press them,
// several at once, and they feed the same named axes and keys as the keyboard; the device used
// last drives; with tilt steering the phone's tilt steers and the pedals still brake.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/input/input.h"
#include "platform/input/input_device.h"
#include "platform/ui/immediate_frame.h"
#include "support/prefs_dir.h"
#include "vehicle/touchControls.h"

namespace game::test {
namespace {

class TouchControlsTest : public ::testing::Test {
 protected:
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  sk::Engine engine;
  std::unique_ptr<sk::EngineModule> device;
  sk::Input* in = nullptr;
  touchControls* controls = nullptr;
  const sk::Vec2 screen{1280, 720};

  void SetUp() override {
    cfg.headless = true;
    cfg.dataDir = prefs.dir;
    cfg.width = static_cast<int>(screen.x);
    cfg.height = static_cast<int>(screen.y);
    engine.setService(&prefs.store);
    device = sk::makeInputDevice(cfg, engine);
    engine.addModule(device.get());
    in = engine.service<sk::Input>();
    sk::setLastGuiScreen(screen);
    engine.registerScene("pad", [this](sk::Scene& s) {
      controls = &s.createObject("touch").addComponent<touchControls>();
    });
    ASSERT_TRUE(engine.loadSceneNow("pad"));
  }
  void TearDown() override {
    engine.removeModule(device.get());
    device.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  // A finger on the centre of a control (or lifted from it), as SDL reports it.
  void finger(SDL_FingerID id, touchControls::Control c, bool down) {
    sk::Vec4 r = touchControls::layout(c, screen);
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    e.tfinger.x = (r.x + r.z * 0.5f) / screen.x;
    e.tfinger.y = (r.y + r.w * 0.5f) / screen.y;
    sk::native::dispatchEvent(e);
  }
};

TEST_F(TouchControlsTest, SeveralFingersSteerAccelerateAndBoostAtOnce) {
  frames(2);
  EXPECT_FALSE(controls->visible()) << "no touch yet: a desktop player sees no controls";
  finger(1, touchControls::SteerRight, true);
  finger(2, touchControls::Throttle, true);
  finger(3, touchControls::Nitrous, true);
  frames(30);
  EXPECT_TRUE(controls->visible());
  EXPECT_FLOAT_EQ(in->getAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(in->getAxis("Vertical"), 1);
  EXPECT_TRUE(in->getKey(sk::Key::LeftShift));

  // Off the throttle onto the brake, the other fingers still down; then the handbrake.
  finger(2, touchControls::Throttle, false);
  finger(4, touchControls::Brake, true);
  finger(5, touchControls::Handbrake, true);
  frames(2);
  EXPECT_FLOAT_EQ(in->getAxis("Vertical"), -1);
  EXPECT_TRUE(in->getButton("Jump"));
  EXPECT_TRUE(in->getKey(sk::Key::LeftShift));
  finger(3, touchControls::Nitrous, false);
  frames(1);
  EXPECT_FALSE(in->getKey(sk::Key::LeftShift));

  // A key pressed: the keyboard drives now and the controls let go of everything they held.
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_w;
  sk::native::dispatchEvent(k);
  frames(2);
  EXPECT_FALSE(controls->visible());
  EXPECT_FALSE(in->getButton("Jump"));
  EXPECT_GT(in->getAxis("Vertical"), 0) << "the key's throttle, not the touch brake";
}

TEST_F(TouchControlsTest, TiltSteersWhileThePedalsStillBrake) {
  prefs.store.setInt(touchControls::kSteeringKey, 1);
  finger(1, touchControls::Brake, true);
  // Held sideways, turned 10 degrees to the right.
  const float g = 9.81f, a = glm::radians(10.0f);
  for (int i = 0; i < 60; ++i) {
    in->accelerometerEvent({g * std::cos(a), g * std::sin(a), 0});
    frames(1);
  }
  ASSERT_TRUE(in->tiltAvailable());
  EXPECT_NEAR(in->getAxis("Horizontal"), 10.0f / controls->fullTiltDegrees, 0.02f);
  EXPECT_FLOAT_EQ(in->getAxis("Vertical"), -1);

  // Sensitivity scales it; a stored nonsense value counts as 1.
  prefs.store.setFloat(touchControls::kTiltKey, 2);
  frames(1);
  EXPECT_NEAR(in->getAxis("Horizontal"), 20.0f / controls->fullTiltDegrees, 0.03f);
  prefs.store.setFloat(touchControls::kTiltKey, std::numeric_limits<float>::quiet_NaN());
  frames(1);
  EXPECT_NEAR(in->getAxis("Horizontal"), 10.0f / controls->fullTiltDegrees, 0.02f);
}

TEST(TouchLayout, ControlsFitEveryScreenAndNeverOverlap) {
  // Without the scene's own buttons, and left of the open map's stunt buttons (520 units).
  for (float inset : {0.0f, 520.0f})
    for (sk::Vec2 screen : {sk::Vec2(800, 600), sk::Vec2(1280, 720), sk::Vec2(2400, 1080)}) {
      const float stunt = screen.x - inset * std::min(screen.x / 1920, screen.y / 1080);
      for (int c = 0; c < touchControls::kControls; ++c) {
        sk::Vec4 r = touchControls::layout(static_cast<touchControls::Control>(c), screen, inset);
        EXPECT_LE(r.x + r.z, stunt);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, screen.y * 0.3f) << "in the thumbs' reach, under the rank";
        EXPECT_LE(r.x + r.z, screen.x);
        EXPECT_LE(r.y + r.w, screen.y);
        for (int d = 0; d < c; ++d) {
          sk::Vec4 o = touchControls::layout(static_cast<touchControls::Control>(d), screen, inset);
          bool apart = r.x + r.z <= o.x || o.x + o.z <= r.x || r.y + r.w <= o.y || o.y + o.w <= r.y;
          EXPECT_TRUE(apart) << c << " overlaps " << d << " at " << screen.x << "x" << screen.y
                             << " inset " << inset;
        }
      }
    }
}

}  // namespace
}  // namespace game::test
