// The input service: named axes, keys, mouse, touch and gamepads as the game reads them.
// Events are fed in by the input device (from SDL) or by tests and on-screen controls; the
// frame loop calls update() at the start of a frame and clearFrame() at its end, so "went down
// this frame" holds for exactly the frame whose start polled the event.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/input/input_bindings.h"
#include "platform/input/key_code.h"

namespace sk {

// Mouse presses and touches alike, in window pixels from the top-left corner.
struct PointerEvent {
  enum class Phase : uint8_t { Down, Move, Up };
  Phase phase = Phase::Down;
  int id = kMouse;  // kMouse, or a finger index from 0
  Vec2 position{0, 0};
  MouseButton button = MouseButton::Left;  // the mouse's button; Left for touches

  static constexpr int kMouse = -1;
};

enum class CursorLockMode : uint8_t { None, Locked };

// Where the latest deliberate input came from: on-screen controls show for a touch screen, and
// tilt steering gives way to a pad or the keyboard the moment one is used.
enum class InputSource : uint8_t { None, Keyboard, Mouse, Touch, Gamepad };

// A finger on the screen now, in window pixels.
struct TouchPoint {
  int id = 0;
  Vec2 position{0, 0};
};

class Input : public EngineModule {
 public:
  static constexpr int kMaxPads = 4;
  static constexpr float kStickDeadZone = 0.19f;
  static constexpr float kTriggerDeadZone = 0.05f;

  explicit Input(InputBindings bindings = InputBindings::defaults());

  // Feeding. A key already held is not pressed again (key repeat is ignored).
  void keyEvent(Key physical, bool down);
  void mouseButtonEvent(MouseButton b, bool down, Vec2 position);
  void mouseMotionEvent(Vec2 position, Vec2 delta);
  // Wheel turns this frame: positive away from the user (scroll up).
  void mouseWheelEvent(float delta) { wheelDelta_ += delta; }
  void touchEvent(PointerEvent::Phase phase, int finger, Vec2 position);
  void gamepadButtonEvent(int pad, GamepadButton b, bool down);
  void gamepadAxisEvent(int pad, GamepadAxis a, float value);
  void gamepadConnected(int pad, bool connected);
  // On-screen controls: an analogue value (on-screen steering), 0 to let go; a button that acts
  // as one more positive key of the axis (ramped like the keyboard).
  void setVirtualAxis(std::string_view axis, float value);
  void setVirtualButton(std::string_view axis, bool down);
  // An on-screen button that holds a game key (nitrous on left shift), counted apart from the
  // physical keys so that neither lets go of the other.
  void setVirtualKey(Key gameKey, bool down);
  // Motion sensors, as the device reports them: gravity in m/s^2 along the device's axes and
  // turn rates in rad/s about them. Without a sensor these never come and tilt is unavailable.
  void accelerometerEvent(Vec3 gravity);
  void gyroscopeEvent(Vec3 radiansPerSecond);
  // Lets go of every key, button and virtual control (focus lost, app in the background).
  void releaseAll();

  // Frame: ramps the keyboard axes by dt real seconds; then clears the per-frame states.
  void update(float dt);
  void clearFrame();

  void beginFrame(Engine& e) override { update(e.time().unscaledDeltaTime); }
  void endFrame(Engine&) override { clearFrame(); }
  void applicationPause(bool paused) override {
    if (paused) releaseAll();
  }

  // Axes in -1..1; an unknown name reads 0 with one log line.
  float getAxis(std::string_view name) const;
  // Without the keyboard ramp: -1, 0 or 1 from keys, analogue sources as they are.
  float getAxisRaw(std::string_view name) const;
  // The axis's positive sources as a button ("Jump").
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;

  // Game keys (after the player's remapping).
  bool getKey(Key k) const { return held_[idx(k)] > 0 || virtualHeld_[idx(k)] > 0; }
  bool getKeyDown(Key k) const { return down_[idx(k)]; }
  bool getKeyUp(Key k) const { return up_[idx(k)]; }
  bool anyKey() const;

  bool getMouseButton(MouseButton b) const { return mouseHeld_[midx(b)]; }
  bool getMouseButtonDown(MouseButton b) const { return mouseDown_[midx(b)]; }
  bool getMouseButtonUp(MouseButton b) const { return mouseUp_[midx(b)]; }
  Vec2 mousePosition() const { return mousePos_; }
  // Pixels moved this frame (also while the cursor is locked), y down.
  Vec2 mouseDelta() const { return mouseDelta_; }
  // Mouse wheel notches this frame, positive scrolling up.
  float mouseScrollDelta() const { return wheelDelta_; }

  // This frame's pointer events, in the order they came.
  const std::vector<PointerEvent>& pointerEvents() const { return pointers_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const std::vector<TouchPoint>& touches() const { return touches_; }
  InputSource lastSource() const { return lastSource_; }

  // Tilt of a phone held sideways like a wheel, degrees, positive to the right; 0 without a
  // sensor. The gyroscope's turn (when there is one) is trusted over short times, the
  // accelerometer's gravity over long ones, so the angle neither lags nor drifts.
  bool tiltAvailable() const { return hasAccelerometer_ || hasGyroscope_; }
  float tiltDegrees() const { return tilt_; }

  bool isGamepadConnected(int pad) const;
  float gamepadAxis(int pad, GamepadAxis a) const;
  bool gamepadButton(int pad, GamepadButton b) const;  // held now

  // Locked: the cursor is hidden and held in the window, movement still reported.
  CursorLockMode cursorLock() const { return lock_; }
  void setCursorLock(CursorLockMode mode);
  // The input device applies lock changes to the window.
  void onCursorLockChanged(std::function<void(CursorLockMode)> fn) { lockChanged_ = std::move(fn); }

  const InputBindings& bindings() const { return bindings_; }
  void setBindings(InputBindings b);

 private:
  struct AxisState {
    float keyValue = 0;  // the ramped keyboard part
    float keyTarget = 0;
    float virtualValue = 0;
    int virtualButtons = 0;
    bool buttonHeld = false, buttonDown = false, buttonUp = false;
  };
  struct Pad {
    bool connected = false;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};
  };

  static size_t idx(Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
  static size_t midx(MouseButton b) {
    return static_cast<size_t>(b) < kMouseButtons ? static_cast<size_t>(b) : 0;
  }
  void noteKeyChange(size_t gameKey, bool wasHeld);
  int axisIndex(std::string_view name) const;
  float analogue(const AxisBinding& a, const AxisState& s) const;
  bool positiveHeld(const AxisBinding& a, const AxisState& s) const;

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static constexpr size_t kMouseButtons = static_cast<size_t>(MouseButton::Count);

  InputBindings bindings_;
  std::vector<AxisState> axisStates_;
  std::array<bool, kKeys> physicalHeld_{};
  std::array<int, kKeys> held_{};  // physical keys holding each game key
  std::array<bool, kKeys> down_{}, up_{};
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePos_{0, 0}, mouseDelta_{0, 0};
  float wheelDelta_ = 0;
  std::vector<PointerEvent> pointers_;
  std::vector<TouchPoint> touches_;
  std::array<int, kKeys> virtualHeld_{};  // on-screen buttons holding each game key
  InputSource lastSource_ = InputSource::None;
  bool hasAccelerometer_ = false, hasGyroscope_ = false;
  float tilt_ = 0, gyroTurn_ = 0;  // degrees; the gyroscope's turn since the last frame
  std::array<Pad, kMaxPads> pads_{};
  CursorLockMode lock_ = CursorLockMode::None;
  std::function<void(CursorLockMode)> lockChanged_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace sk
