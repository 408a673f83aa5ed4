// The input device turns the window device's SDL events into Input events.
#include "platform/input/input_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/native_window.h"
#include "platform/input/input.h"

namespace sk {
namespace {

class InputDeviceTest : public ::testing::Test {
 protected:
  // One folder per test process: CTest runs the tests of this suite side by side.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("skidline_input_device_" + std::to_string(::getpid()));
  AppConfig cfg;
  Engine engine;
  std::unique_ptr<EngineModule> device;
  Input* in = nullptr;

  void SetUp() override {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bindings.json") << R"({"keys": {"x": "c"}})";
    cfg.headless = true;
    cfg.dataDir = dir.string();
    cfg.width = 800;
    cfg.height = 400;
    device = makeInputDevice(cfg, engine);
    engine.addModule(device.get());
    in = engine.service<Input>();
    ASSERT_NE(in, nullptr);
  }
  void TearDown() override {
    engine.removeModule(device.get());
    device.reset();
    std::filesystem::remove_all(dir);
  }

  static void key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    native::dispatchEvent(e);
  }
};

TEST_F(InputDeviceTest, KeysGoThroughThePlayersBindings) {
  key(SDLK_c, true);
  key(SDLK_c, true, true);  // auto-repeat
  engine.frame(0.02f);
  EXPECT_TRUE(in->getKey(Key::X));
  key(SDLK_LSHIFT, true);
  EXPECT_TRUE(in->getKeyDown(Key::LeftShift));
  key(SDLK_AC_BACK, true);  // a phone's back button is Escape
  EXPECT_TRUE(in->getKeyDown(Key::Escape));
  // Losing focus lets go of everything held.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  native::dispatchEvent(focus);
  EXPECT_FALSE(in->getKey(Key::X));
  EXPECT_FALSE(in->getKey(Key::LeftShift));
}

TEST_F(InputDeviceTest, MouseAndTouchBecomePointers) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 50;
  m.motion.xrel = 7;
  m.motion.yrel = -3;
  native::dispatchEvent(m);
  EXPECT_EQ(in->mouseDelta(), Vec2(7, -3));
  EXPECT_EQ(in->mousePosition(), Vec2(100, 50));

  // SDL also reports touches as a pretend mouse; only the finger counts.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_LEFT;
  native::dispatchEvent(fake);
  EXPECT_FALSE(in->getMouseButton(MouseButton::Left));

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  native::dispatchEvent(f);
  f.type = SDL_FINGERUP;
  native::dispatchEvent(f);
  const auto& p = in->pointerEvents();
  ASSERT_EQ(p.size(), 3u);  // the move, then the finger down and up
  EXPECT_EQ(p[1].phase, PointerEvent::Phase::Down);
  EXPECT_EQ(p[1].id, 0);
  EXPECT_EQ(p[1].position, Vec2(400, 100));  // normalised by the (configured) screen size
  EXPECT_EQ(p[2].phase, PointerEvent::Phase::Up);
  EXPECT_EQ(in->touchCount(), 0);
  engine.frame(0.02f);
  EXPECT_TRUE(in->pointerEvents().empty());
}

TEST_F(InputDeviceTest, ShutDownStopsListening) {
  device->shutdown(engine);
  EXPECT_EQ(engine.service<Input>(), nullptr);
  key(SDLK_a, true);  // reaches nobody, harms nothing
}

}  // namespace
}  // namespace sk
