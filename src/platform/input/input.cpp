/*
 * Gathers keyboard, mouse, touch, gamepad, motion and virtual input and serves it as named axes
 * and buttons. Event methods store held state and the changes of the frame, update() derives axis
 * values and button edges from them, and the getters combine the results with analogue sources.
 * clearFrame() drops the changes, so it belongs after the frame's reads. axisStates_ runs parallel
 * to bindings_.axes and is indexed with it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace sk {
namespace {

// Lands exactly on the target instead of overshooting when less than a step remains.
float moveTowards(float v, float target, float step) {
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

// The larger in magnitude, so that a full stick wins over a resting key and vice versa.
float maxAbs(float a, float b) {
  // On equal magnitudes a wins: 1 against -1 gives 1.
  return std::fabs(b) > std::fabs(a) ? b : a;
}

// Rescales what lies beyond the zone so the output starts at 0 without a jump: with a zone of 0.2,
// 0.6 gives 0.4 / 0.8 = 0.5. The zone must be below 1.
float deadZone(float v, float zone) {
  float m = std::fabs(v);
  if (m <= zone) return 0;
  return std::copysign(std::min(1.0f, (m - zone) / (1 - zone)), v);
}

}  // namespace

Input::Input(InputBindings bindings) {
  setBindings(std::move(bindings));
}

void Input::setBindings(InputBindings b) {
  // Must run under the old bindings: their key map tells which game key each held physical key was
  // counted for. With the new map the wrong counts would drop and keys could stay held.
  releaseAll();
  bindings_ = std::move(b);
  axisStates_.assign(bindings_.axes.size(), AxisState{});
}

void Input::keyEvent(Key physical, bool down) {
  size_t p = idx(physical);
  // Repeated downs for a held key stop here, so each press is counted once. Index 0 means no key.
  if (p == 0 || physicalHeld_[p] == down) return;
  physicalHeld_[p] = down;
  if (down) lastSource_ = InputSource::Keyboard;
  size_t g = idx(bindings_.keyMap[p]);
  if (g == 0) return;
  // Several physical keys may share a game key, hence counts. With two of them pressed and
  // released the count runs 1, 2, 1, 0, and only the first press and the last release are edges.
  bool was = held_[g] > 0 || virtualHeld_[g] > 0;
  if (down)
    ++held_[g];
  else if (held_[g] > 0)
    --held_[g];
  noteKeyChange(g, was);
}

void Input::setVirtualKey(Key gameKey, bool down) {
  size_t g = idx(gameKey);
  if (g == 0) return;
  bool was = held_[g] > 0 || virtualHeld_[g] > 0;
  int& n = virtualHeld_[g];
  // An unmatched release stays at 0 instead of cancelling a later press.
  n = down ? n + 1 : std::max(0, n - 1);
  noteKeyChange(g, was);
}

// Compares the key's combined physical and virtual state before and after a change. A tap within
// one frame leaves both the down and the up edge set.
void Input::noteKeyChange(size_t g, bool was) {
  bool now = held_[g] > 0 || virtualHeld_[g] > 0;
  if (now && !was) down_[g] = true;
  if (!now && was) up_[g] = true;
}

void Input::mouseButtonEvent(MouseButton b, bool down, Vec2 position) {
  size_t i = midx(b);
  mousePos_ = position;
  // The position above is taken even when the button state is unchanged.
  if (mouseHeld_[i] == down) return;
  if (down) lastSource_ = InputSource::Mouse;
  mouseHeld_[i] = down;
  (down ? mouseDown_ : mouseUp_)[i] = true;
  pointers_.push_back({down ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                       PointerEvent::kMouse, position, b});
}

void Input::mouseMotionEvent(Vec2 position, Vec2 delta) {
  mousePos_ = position;
  // Several motions in a frame add up, while each still gets its own pointer event.
  mouseDelta_ += delta;
  pointers_.push_back({PointerEvent::Phase::Move, PointerEvent::kMouse, position});
}

void Input::touchEvent(PointerEvent::Phase phase, int finger, Vec2 position) {
  if (finger < 0) return;
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const TouchPoint& t) { return t.id == finger; });
  if (phase == PointerEvent::Phase::Down) {
    // A second down for a tracked finger is dropped, so its events form a sequence from one Down
    // to one Up.
    if (it != touches_.end()) return;
    touches_.push_back({finger, position});
    lastSource_ = InputSource::Touch;
  } else {
    if (it == touches_.end()) return;  // a finger we never saw go down
    if (phase == PointerEvent::Phase::Up)
      touches_.erase(it);
    else
      it->position = position;
  }
  pointers_.push_back({phase, finger, position});
}

void Input::gamepadButtonEvent(int pad, GamepadButton b, bool down) {
  if (pad < 0 || pad >= kMaxPads || b >= GamepadButton::Count) return;
  if (down) lastSource_ = InputSource::Gamepad;
  pads_[pad].buttons[static_cast<size_t>(b)] = down;
}

void Input::gamepadAxisEvent(int pad, GamepadAxis a, float value) {
  // A NaN would pass through std::clamp unchanged, so it is refused here.
  if (pad < 0 || pad >= kMaxPads || a >= GamepadAxis::Count || !std::isfinite(value)) return;
  // A stick at rest jitters; only a clear push counts as using the pad.
  if (std::fabs(value) > 0.5f) lastSource_ = InputSource::Gamepad;
  pads_[pad].axes[static_cast<size_t>(a)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::gamepadConnected(int pad, bool connected) {
  if (pad < 0 || pad >= kMaxPads) return;
  // Connecting and disconnecting both start from a blank pad, so a button held when the pad is
  // unplugged does not stay pressed.
  pads_[pad] = Pad{};
  pads_[pad].connected = connected;
}

bool Input::gamepadButton(int pad, GamepadButton b) const {
  if (pad < 0 || pad >= kMaxPads || b >= GamepadButton::Count) return false;
  return pads_[pad].connected && pads_[pad].buttons[static_cast<size_t>(b)];
}

bool Input::isGamepadConnected(int pad) const {
  return pad >= 0 && pad < kMaxPads && pads_[pad].connected;
}

float Input::gamepadAxis(int pad, GamepadAxis a) const {
  if (pad < 0 || pad >= kMaxPads || a >= GamepadAxis::Count) return 0;
  // The stored value, without the dead zone that analogue() applies.
  return pads_[pad].axes[static_cast<size_t>(a)];
}

void Input::setVirtualAxis(std::string_view axis, float value) {
  int i = axisIndex(axis);
  if (i < 0 || !std::isfinite(value)) return;
  // Stays in force until it is set again or releaseAll() clears it.
  axisStates_[i].virtualValue = std::clamp(value, -1.0f, 1.0f);
}

void Input::setVirtualButton(std::string_view axis, bool down) {
  int i = axisIndex(axis);
  if (i < 0) return;
  int& n = axisStates_[i].virtualButtons;
  n = down ? n + 1 : std::max(0, n - 1);
}

void Input::accelerometerEvent(Vec3 g) {
  float len = glm::length(g);
  if (!std::isfinite(len) || len < 1) return;  // free fall or a broken reading
  // Held sideways, gravity lies along the device's x axis; turning it like a wheel moves
  // gravity into its y axis.
  float angle = glm::degrees(std::asin(std::clamp(g.y / len, -1.0f, 1.0f)));
  // The first reading is taken whole. Later ones pull the tilt by 30 percent of the difference, or
  // by 2 percent with a gyroscope, which then carries the quick motion: from 0 towards 10 degrees
  // that is 3 or 0.2.
  if (!hasAccelerometer_)
    tilt_ = angle;
  else
    tilt_ = hasGyroscope_ ? tilt_ + (angle - tilt_) * 0.02f : tilt_ + (angle - tilt_) * 0.3f;
  hasAccelerometer_ = true;
}

void Input::gyroscopeEvent(Vec3 w) {
  if (!std::isfinite(w.z)) return;
  hasGyroscope_ = true;
  gyroTurn_ = glm::degrees(w.z);  // integrated over the frame in update()
}

// Keys, mouse buttons and touches go through their normal handlers, so up edges and pointer Up
// events are produced as for a real release.
void Input::releaseAll() {
  for (size_t k = 1; k < kKeys; ++k)
    if (physicalHeld_[k]) keyEvent(static_cast<Key>(k), false);
  for (size_t b = 0; b < kMouseButtons; ++b)
    if (mouseHeld_[b]) mouseButtonEvent(static_cast<MouseButton>(b), false, mousePos_);
  // Iterates over a copy, because touchEvent() erases from touches_.
  for (const TouchPoint& t : std::vector<TouchPoint>(touches_))
    touchEvent(PointerEvent::Phase::Up, t.id, t.position);
  // Virtual keys are counted, so each is released until its count reaches 0.
  for (size_t k = 1; k < kKeys; ++k)
    while (virtualHeld_[k] > 0) setVirtualKey(static_cast<Key>(k), false);
  for (auto& p : pads_) {
    p.axes.fill(0);
    p.buttons.fill(false);
  }
  // buttonHeld is left alone, so that the next update() can report buttonUp.
  for (auto& s : axisStates_) {
    s.virtualValue = 0;
    s.virtualButtons = 0;
  }
}

// Decides the axis as a button. Pad buttons count only with a positive value, and sticks and
// triggers do not count.
bool Input::positiveHeld(const AxisBinding& a, const AxisState& s) const {
  if (s.virtualButtons > 0) return true;
  for (Key k : a.positive)
    if (getKey(k)) return true;
  for (auto& pad : pads_)
    if (pad.connected)
      for (auto& b : a.padButtons)
        if (b.value > 0 && pad.buttons[static_cast<size_t>(b.button)]) return true;
  return false;
}

void Input::update(float dt) {
  dt = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
  if (hasGyroscope_) {
    // Without gravity to hold it, a gyroscope alone drifts: let it settle back slowly.
    tilt_ = std::clamp(tilt_ - gyroTurn_ * dt, -90.0f, 90.0f);
    // Loses half its value per second: at dt = 0.02 the factor is 0.99. The floor of 0 keeps a
    // long frame from flipping the sign.
    if (!hasAccelerometer_) tilt_ *= std::max(0.0f, 1 - 0.5f * dt);
  }
  for (size_t i = 0; i < axisStates_.size(); ++i) {
    const AxisBinding& a = bindings_.axes[i];
    AxisState& s = axisStates_[i];
    bool pos = positiveHeld(a, s);
    // Leaves out pad buttons, which analogue() adds at full value without ramping.
    bool keyPos = s.virtualButtons > 0 || std::any_of(a.positive.begin(), a.positive.end(),
                                                      [&](Key k) { return getKey(k); });
    bool keyNeg =
        std::any_of(a.negative.begin(), a.negative.end(), [&](Key k) { return getKey(k); });
    // Opposite keys held together cancel to 0, and the value then falls back by gravity.
    s.keyTarget = (keyPos ? 1.0f : 0.0f) - (keyNeg ? 1.0f : 0.0f);
    if (s.keyTarget != 0) {
      // With snap, reversing from 0.8 starts at 0 instead of first running back through the
      // positive range.
      if (a.snap && s.keyValue * s.keyTarget < 0) s.keyValue = 0;
      s.keyValue = moveTowards(s.keyValue, s.keyTarget, a.sensitivity * dt);
    } else {
      s.keyValue = moveTowards(s.keyValue, 0, a.gravity * dt);
    }
    // Both edges compare with the previous update, so buttonHeld must be overwritten last.
    s.buttonDown = pos && !s.buttonHeld;
    s.buttonUp = !pos && s.buttonHeld;
    s.buttonHeld = pos;
  }
}

void Input::clearFrame() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  mouseDelta_ = {0, 0};
  wheelDelta_ = 0;
  pointers_.clear();
  for (auto& s : axisStates_) s.buttonDown = s.buttonUp = false;
}

int Input::axisIndex(std::string_view name) const {
  for (size_t i = 0; i < bindings_.axes.size(); ++i)
    if (bindings_.axes[i].name == name) return static_cast<int>(i);
  // insert() succeeds only the first time, so a name read every frame is logged once.
  if (warned_.insert(std::string(name)).second)
    logError("input: no axis named '", name, "'; it reads 0");
  return -1;
}

// The strongest source wins and nothing is summed: a virtual 0.3 and a stick at -0.8 give -0.8.
// Mouse motion is not clamped and can exceed 1.
float Input::analogue(const AxisBinding& a, const AxisState& s) const {
  float v = s.virtualValue;
  for (auto& pad : pads_) {
    if (!pad.connected) continue;
    for (auto& src : a.padAxes) {
      bool trigger = src.axis == GamepadAxis::LeftTrigger || src.axis == GamepadAxis::RightTrigger;
      float x = deadZone(pad.axes[static_cast<size_t>(src.axis)],
                         trigger ? kTriggerDeadZone : kStickDeadZone);
      v = maxAbs(v, x * src.scale);
    }
    for (auto& b : a.padButtons)
      if (pad.buttons[static_cast<size_t>(b.button)]) v = maxAbs(v, b.value);
  }
  if (a.mouse == MouseAxis::X) v = maxAbs(v, mouseDelta_.x * a.mouseScale);
  // Screen y grows downwards; moving the mouse up reads positive.
  if (a.mouse == MouseAxis::Y) v = maxAbs(v, -mouseDelta_.y * a.mouseScale);
  return v;
}

float Input::getAxis(std::string_view name) const {
  int i = axisIndex(name);
  if (i < 0) return 0;
  const AxisState& s = axisStates_[i];
  return maxAbs(s.keyValue, analogue(bindings_.axes[i], s));
}

// Differs from getAxis() only in the key part, which jumps to -1, 0 or 1 instead of ramping.
float Input::getAxisRaw(std::string_view name) const {
  int i = axisIndex(name);
  if (i < 0) return 0;
  const AxisState& s = axisStates_[i];
  return maxAbs(s.keyTarget, analogue(bindings_.axes[i], s));
}

bool Input::getButton(std::string_view name) const {
  int i = axisIndex(name);
  return i >= 0 && axisStates_[i].buttonHeld;
}
bool Input::getButtonDown(std::string_view name) const {
  int i = axisIndex(name);
  return i >= 0 && axisStates_[i].buttonDown;
}
bool Input::getButtonUp(std::string_view name) const {
  int i = axisIndex(name);
  return i >= 0 && axisStates_[i].buttonUp;
}

bool Input::anyKey() const {
  // Skips index 0, the empty key. Virtual keys, touches and pads do not count.
  return std::any_of(held_.begin() + 1, held_.end(), [](int n) { return n > 0; }) ||
         std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}

void Input::setCursorLock(CursorLockMode mode) {
  if (mode == lock_) return;
  // Stored before the callback runs, which happens only on a real change.
  lock_ = mode;
  if (lockChanged_) lockChanged_(mode);
}

}  // namespace sk
