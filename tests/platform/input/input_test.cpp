#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sk {
namespace {

// One frame as the loop runs it: events already in, ramp by dt, read, then clear.
float frameAxis(Input& in, float dt, const char* axis = "Horizontal") {
  in.update(dt);
  float v = in.getAxis(axis);
  in.clearFrame();
  return v;
}

TEST(InputAxes, KeyboardRampsAtThreeUnitsPerSecondBothWays) {
  Input in;
  in.keyEvent(Key::D, true);
  EXPECT_NEAR(frameAxis(in, 0.1f), 0.3f, 1e-5);
  EXPECT_NEAR(frameAxis(in, 0.1f), 0.6f, 1e-5);
  EXPECT_NEAR(frameAxis(in, 0.2f), 1.0f, 1e-5);  // capped at the target
  EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
  in.keyEvent(Key::D, false);
  EXPECT_NEAR(frameAxis(in, 0.1f), 0.7f, 1e-5);  // falls back at the same rate
  EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(frameAxis(in, 0.1f), 0.4f, 1e-5);
  EXPECT_NEAR(frameAxis(in, 0.5f), 0.0f, 1e-6);
}

TEST(InputAxes, ReversingSnapsToZeroThenRampsTheOtherWay) {
  Input in;
  in.keyEvent(Key::Right, true);
  frameAxis(in, 0.2f);  // 0.6
  in.keyEvent(Key::Right, false);
  in.keyEvent(Key::Left, true);
  // Snap to 0 first, then one step towards -1 in the same frame.
  EXPECT_NEAR(frameAxis(in, 0.1f), -0.3f, 1e-5);
  // Both directions held: the target is 0 and the value falls back.
  in.keyEvent(Key::D, true);
  EXPECT_NEAR(frameAxis(in, 0.05f), -0.15f, 1e-5);
}

TEST(InputAxes, AnalogueSourcesAndTheLargestMagnitudeWins) {
  Input in;
  in.gamepadConnected(0, true);
  in.gamepadAxisEvent(0, GamepadAxis::LeftX, 0.1f);  // inside the dead zone
  EXPECT_FLOAT_EQ(frameAxis(in, 0.1f), 0.0f);
  in.gamepadAxisEvent(0, GamepadAxis::LeftX, -1.0f);
  in.keyEvent(Key::D, true);  // ramps to 0.3 this frame; the stick reads -1 at once
  EXPECT_FLOAT_EQ(frameAxis(in, 0.1f), -1.0f);
  in.gamepadAxisEvent(0, GamepadAxis::RightTrigger, 0.8f);
  in.gamepadAxisEvent(0, GamepadAxis::LeftY, -0.3f);  // stick pushed up: positive
  in.update(0);
  EXPECT_GT(in.getAxis("Vertical"), 0.75f);
  in.gamepadConnected(0, false);  // unplugged: nothing of it stays
  in.update(0);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.0f);

  in.setVirtualAxis("Vertical", -0.5f);  // an on-screen pedal
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -0.5f);
  in.setVirtualAxis("Vertical", 0);
  in.setVirtualButton("Jump", true);
  in.update(0.016f);
  EXPECT_TRUE(in.getButtonDown("Jump"));
  EXPECT_FLOAT_EQ(in.getAxis("Jump"), 1.0f);  // a button axis does not ramp
  in.clearFrame();
  in.setVirtualButton("Jump", false);
  in.update(0.016f);
  EXPECT_TRUE(in.getButtonUp("Jump"));
  EXPECT_FLOAT_EQ(in.getAxis("Jump"), 0.0f);
}

TEST(InputAxes, MouseMovementIsATenthOfAUnitPerPixelAndUpIsPositive) {
  Input in;
  in.mouseMotionEvent({100, 100}, {20, 0});
  in.mouseMotionEvent({110, 90}, {10, -10});
  in.update(0.016f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 1.0f);
  EXPECT_EQ(in.mousePosition(), Vec2(110, 90));
  in.clearFrame();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);  // movement belongs to one frame
}

TEST(InputAxes, UnknownAxisReadsZeroWithOneLogLine) {
  Input in;
  int lines = 0;
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error && s.find("Steer") != std::string::npos) ++lines;
  });
  EXPECT_FLOAT_EQ(in.getAxis("Steer"), 0.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Steer"), 0.0f);
  removeLogSink(sink);
  EXPECT_EQ(lines, 1);
}

TEST(InputKeys, DownHeldUpAcrossFrames) {
  Input in;
  in.keyEvent(Key::Escape, true);
  in.keyEvent(Key::Escape, true);  // key repeat
  in.update(0.016f);
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  EXPECT_TRUE(in.getKey(Key::Escape));
  in.clearFrame();
  in.update(0.016f);
  EXPECT_FALSE(in.getKeyDown(Key::Escape));
  EXPECT_TRUE(in.getKey(Key::Escape));
  in.clearFrame();
  in.keyEvent(Key::Escape, false);
  in.update(0.016f);
  EXPECT_TRUE(in.getKeyUp(Key::Escape));
  EXPECT_FALSE(in.getKey(Key::Escape));
  in.clearFrame();
  // Pressed and let go between two frames: both edges show, the key is not held.
  in.keyEvent(Key::X, true);
  in.keyEvent(Key::X, false);
  EXPECT_TRUE(in.getKeyDown(Key::X));
  EXPECT_TRUE(in.getKeyUp(Key::X));
  EXPECT_FALSE(in.getKey(Key::X));
  in.clearFrame();
  // Two keys pressed in the same frame: both are seen.
  in.keyEvent(Key::A, true);
  in.keyEvent(Key::Return, true);
  in.update(0.016f);
  EXPECT_TRUE(in.getKeyDown(Key::A));
  EXPECT_TRUE(in.getKeyDown(Key::Return));
  in.clearFrame();

  in.mouseButtonEvent(MouseButton::Left, true, {5, 6});
  EXPECT_TRUE(in.getMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(in.getMouseButton(MouseButton::Left));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].phase, PointerEvent::Phase::Down);
  EXPECT_EQ(in.pointerEvents()[0].id, PointerEvent::kMouse);
  in.clearFrame();
  EXPECT_FALSE(in.getMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(in.pointerEvents().empty());
}

TEST(InputKeys, TouchesArePointerEventsAndLosingFocusLetsGo) {
  Input in;
  in.touchEvent(PointerEvent::Phase::Down, 0, {10, 20});
  in.touchEvent(PointerEvent::Phase::Down, 1, {30, 40});
  in.touchEvent(PointerEvent::Phase::Move, 7, {0, 0});  // never went down: dropped
  in.touchEvent(PointerEvent::Phase::Up, 0, {12, 22});
  EXPECT_EQ(in.touchCount(), 1);
  ASSERT_EQ(in.pointerEvents().size(), 3u);
  EXPECT_EQ(in.pointerEvents()[2].phase, PointerEvent::Phase::Up);
  EXPECT_EQ(in.pointerEvents()[2].position, Vec2(12, 22));

  in.keyEvent(Key::W, true);
  in.releaseAll();
  EXPECT_FALSE(in.getKey(Key::W));
  EXPECT_TRUE(in.getKeyUp(Key::W));
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputKeys, CursorLockTellsTheDeviceOnlyOnChange) {
  Input in;
  std::vector<CursorLockMode> seen;
  in.onCursorLockChanged([&](CursorLockMode m) { seen.push_back(m); });
  in.setCursorLock(CursorLockMode::Locked);
  in.setCursorLock(CursorLockMode::Locked);
  in.setCursorLock(CursorLockMode::None);
  EXPECT_EQ(seen, (std::vector<CursorLockMode>{CursorLockMode::Locked, CursorLockMode::None}));
}

// The frame loop: an event fed before a frame is "down" in that frame's steps, not the next.
class KeyWatcher : public Component {
 public:
  Input* input = nullptr;
  std::vector<int> downs;
  void onUpdate() override { downs.push_back(input->getKeyDown(Key::Space) ? 1 : 0); }
};

TEST(InputKeys, ThisFrameMeansTheFrameWhoseStartPolledTheEvent) {
  Engine engine;
  Input in;
  engine.setService(&in);
  engine.addModule(&in);
  engine.registerScene(
      "watch", [&](Scene& s) { s.createObject("w").addComponent<KeyWatcher>().input = &in; });
  ASSERT_TRUE(engine.loadSceneNow("watch"));
  engine.frame(0.1f);
  in.keyEvent(Key::Space, true);
  engine.frame(0.1f);
  engine.frame(0.1f);
  auto* w = engine.scene().findObjectOfType<KeyWatcher>();
  EXPECT_EQ(w->downs, (std::vector<int>{0, 1, 0}));
  // The ramp uses the frame's own real duration, also at time scale 0 (paused game).
  engine.time().timeScale = 0;
  in.keyEvent(Key::A, true);
  engine.frame(0.1f);
  EXPECT_NEAR(in.getAxis("Horizontal"), -0.3f, 1e-5);
  engine.removeModule(&in);
}

class BindingsFile : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("skidline_bindings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& text) {
    auto p = dir / "bindings.json";
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(BindingsFile, RemapsGameKeysAndAxisKeys) {
  Input in(loadBindingsFile(write(R"({"keys": {"x": "c", "escape": "p"},
                "axes": {"Horizontal": {"positive": ["l"], "negative": ["J"]}}})")));
  in.keyEvent(Key::C, true);
  EXPECT_TRUE(in.getKey(Key::X));
  EXPECT_FALSE(in.getKey(Key::C));
  in.keyEvent(Key::X, true);  // X itself was moved to C
  in.keyEvent(Key::C, false);
  EXPECT_FALSE(in.getKey(Key::X));
  in.keyEvent(Key::P, true);
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  in.keyEvent(Key::D, true);  // no longer part of Horizontal
  in.keyEvent(Key::L, true);
  EXPECT_NEAR(frameAxis(in, 0.1f), 0.3f, 1e-5);
  in.keyEvent(Key::L, false);
  in.keyEvent(Key::J, true);
  EXPECT_NEAR(frameAxis(in, 0.1f), -0.3f, 1e-5);
}

TEST_F(BindingsFile, MalformedFilesLogAndKeepTheDefaults) {
  const char* bad[] = {
      "{ not json",
      "[1, 2]",
      R"({"keys": {"x": "no such key"}})",
      R"({"axes": {"Sideways": {"positive": ["a"]}}})",
      R"({"axes": {"Horizontal": {"positive": "a"}}})",
      R"({"axes": {"Horizontal": {"speed": 4}}})",
      R"({"keys": {"x": "c"}, "extra": 1})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    int errors = 0;
    int sink = addLogSink([&](LogLevel l, const std::string& s) {
      if (l == LogLevel::Error && s.find("bindings") != std::string::npos) ++errors;
    });
    Input in(loadBindingsFile(write(text)));
    removeLogSink(sink);
    EXPECT_EQ(errors, 1);
    in.keyEvent(Key::C, true);
    EXPECT_FALSE(in.getKey(Key::X));  // nothing of a rejected file applies
    in.keyEvent(Key::D, true);
    EXPECT_NEAR(frameAxis(in, 0.1f), 0.3f, 1e-5);
  }
  // No file at all is the ordinary case: defaults, no log line.
  int errors = 0;
  int sink = addLogSink([&](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
  Input in(loadBindingsFile((dir / "missing.json").string()));
  removeLogSink(sink);
  EXPECT_EQ(errors, 0);
}

TEST(InputKeyNames, RoundTripEveryKey) {
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    EXPECT_EQ(keyFromName(keyName(static_cast<Key>(k))), static_cast<Key>(k)) << k;
  EXPECT_EQ(keyFromName("Left Shift"), Key::LeftShift);
  EXPECT_EQ(keyFromName("enter"), Key::Return);
  EXPECT_EQ(keyFromName("hyper"), Key::None);
}

}  // namespace
}  // namespace sk
