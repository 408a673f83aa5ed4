// The vehicle yard from its scene files: the pickers' show cars stay on their spot whatever the
// keys do, and each drive pad drives its car by touch as well as by keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/input/input.h"
#include "platform/input/input_device.h"
#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "platform/ui/immediate_frame.h"
#include "platform/vehiclekit/car_controller.h"
#include "support/prefs_dir.h"
#include "vehicle/touchControls.h"

namespace game::test {
namespace {

// Runs an engine with no window, only the input device module and the real asset files, so scenes
// load as in the game. Keys and touches go in as SDL events through the host's dispatcher, while
// press() clicks a scene button directly.
class YardTest : public ::testing::Test {
 protected:
  // Declared before the engine, which is given a pointer to its store, so it is destroyed after
  // the engine.
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  sk::Engine engine;
  std::unique_ptr<sk::EngineModule> device;
  const sk::Vec2 screen{1280, 720};

  void SetUp() override {
    cfg.headless = true;
    cfg.dataDir = prefs.dir;
    engine.setService(&prefs.store);
    device = sk::makeInputDevice(cfg, engine);
    engine.addModule(device.get());
    // The same size that finger() lays the controls out for and divides by.
    sk::setLastGuiScreen(screen);
    sk::installAssetFiles(engine);
  }
  // The engine shuts down while the device is still registered; the device is freed last because
  // the engine was given only a raw pointer to it.
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(device.get());
    device.reset();
  }
  // Whole frames at 60 a second, the fraction cut off: 0.5 s runs 30 frames.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.frame(1.0f / 60);
  }
  std::vector<sk::CarController*> cars() {
    return engine.scene().findObjectsOfType<sk::CarController>();
  }
  void press(const char* path) {
    sk::GameObject* b = engine.scene().find(path);
    ASSERT_NE(b, nullptr) << path;
    b->getComponent<sk::Button>()->click();
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    sk::native::dispatchEvent(e);
  }
  // SDL gives touch positions as fractions of the window, so the centre of the control's rectangle
  // is divided by the screen size: x 100 and width 200 give 200 / 1280 = 0.156.
  void finger(touchControls::Control c, bool down) {
    sk::Vec4 r = touchControls::layout(c, screen);
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = 1;
    e.tfinger.x = (r.x + r.z * 0.5f) / screen.x;
    e.tfinger.y = (r.y + r.w * 0.5f) / screen.y;
    sk::native::dispatchEvent(e);
  }
};

TEST_F(YardTest, TheShowCarsStayOnTheirSpotUnderTheKeys) {
  for (const char* scene : {"yardCarousel", "yardButtons", "yardNames", "yardLineup"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.loadSceneNow(scene));
    seconds(1);
    if (cars().empty()) press("ui/car1");  // the pickers that show a car once one is picked
    seconds(1);
    ASSERT_FALSE(cars().empty());
    std::vector<sk::Vec3> spots;
    for (sk::CarController* c : cars()) spots.push_back(c->transform().position());
    key(SDLK_UP, true);
    key(SDLK_LEFT, true);
    seconds(3);
    key(SDLK_UP, false);
    key(SDLK_LEFT, false);
    // Cars are matched to spots by index, so the counts must agree before the loop reads spots.
    auto now = cars();
    ASSERT_EQ(now.size(), spots.size());
    for (size_t i = 0; i < now.size(); ++i)
      EXPECT_LT(glm::length(now[i]->transform().position() - spots[i]), 0.05f)
          << now[i]->gameObject().name << " drove off its spot";
  }
}

TEST_F(YardTest, EachDrivePadDrivesByTouch) {
  ASSERT_TRUE(engine.loadSceneNow("yardNames"));  // the pad by name needs a car picked by name
  seconds(0.5f);
  press("ui/car1");
  for (const char* scene : {"yardTrack", "yardTrackIndex", "yardTrackNames"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.loadSceneNow(scene));
    seconds(1);
    // With exactly one car, cars()[0] is the one the pad drives.
    ASSERT_EQ(cars().size(), 1u);
    const sk::Vec3 start = cars()[0]->transform().position();
    finger(touchControls::Throttle, true);
    seconds(3);
    finger(touchControls::Throttle, false);
    EXPECT_GT(glm::length(cars()[0]->transform().position() - start), 3.0f);
    // Lets frames pass with the finger up before the next scene loads into the same engine.
    seconds(0.5f);
  }
}

}  // namespace
}  // namespace game::test
