// The input device: turns the SDL events that the window device polls into Input events,
// opens game controllers as they are plugged in and applies the cursor lock to the window.
#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/input/input.h"
#include "platform/input/input_device.h"
#include "platform/prefs/preferences.h"

namespace sk {
namespace {

// Letters, digits and function keys are mapped by offset: SDLK_c is SDLK_a + 2, so it becomes the
// second key after Key::A. Key must therefore keep each of these three runs unbroken and in SDL's
// order. Keycodes follow the keyboard layout, not the key's position.
Key keyOf(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Quote;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    default:
      return Key::None;
  }
}

// On false, out is left untouched, so a caller must test the result before reading it. Side
// buttons end up there.
bool mouseButtonOf(Uint8 b, MouseButton& out) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      out = MouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      out = MouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

// Buttons after DPAD_RIGHT are refused and leave out untouched. The cast needs GamepadButton to be
// numbered from 0 in SDL's order.
bool padButtonOf(Uint8 b, GamepadButton& out) {
  if (b >= SDL_CONTROLLER_BUTTON_A && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
    // SDL's order from A to DPAD_RIGHT is ours.
    out = static_cast<GamepadButton>(b - SDL_CONTROLLER_BUTTON_A);
    return true;
  }
  return false;
}

bool padAxisOf(Uint8 a, GamepadAxis& out) {
  if (a < SDL_CONTROLLER_AXIS_MAX) {
    out = static_cast<GamepadAxis>(a);  // the same order as SDL's
    return true;
  }
  return false;
}

// Owns the Input service and feeds it. The window device dispatches SDL events to handle(), which
// converts them to Input's keys, slots and window coordinates; the frame hooks are passed on so
// that Input ramps its axes and clears its per-frame states in step with the engine. SDL's ids for
// pads and fingers are mapped to small slot numbers in pads_ and fingers_. close() undoes the
// constructor's work and can run twice, from shutdown and from the destructor.
class InputDevice : public EngineModule {
 public:
  InputDevice(const AppConfig& cfg, Engine& engine) : engine_(engine), cfg_(cfg) {
    std::string dir = cfg.dataDir.empty() ? defaultDataDir() : cfg.dataDir;
    input_.setBindings(loadBindingsFile(dir + "/bindings.json"));
    engine.setService(&input_);
    // Looks the window up at each lock change instead of capturing it, because a headless run has
    // none.
    input_.onCursorLockChanged([](CursorLockMode m) {
      if (native::window())
        SDL_SetRelativeMouseMode(m == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    });
    if (!cfg.headless) {
      // Once this subsystem starts, SDL reports controllers that are already plugged in as added
      // devices, so openPad gets them too and no scan is needed here.
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        padsReady_ = true;
      else
        logWarning("input: no game controller support (", SDL_GetError(), ")");
      openSensors();
    }
    // The lambda keeps this, so the handler must be removed before the object is destroyed;
    // close() does that.
    handler_ = native::addEventHandler([this](const SDL_Event& e) { handle(e); });
  }

  ~InputDevice() override { close(); }

  void beginFrame(Engine& e) override { input_.beginFrame(e); }
  void endFrame(Engine& e) override { input_.endFrame(e); }
  void applicationPause(bool paused) override { input_.applicationPause(paused); }
  void shutdown(Engine&) override { close(); }

 private:
  // The handler goes first, so that no event reaches a half-closed device, and controllers and
  // sensors are closed before their subsystems quit. Each step resets what it released, which
  // makes a second call do nothing. The service is withdrawn only if it is still this Input.
  void close() {
    if (handler_) native::removeEventHandler(handler_);
    handler_ = 0;
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsReady_ = false;
    for (SDL_Sensor* sensor : sensors_) SDL_SensorClose(sensor);
    if (sensorsReady_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    sensors_.clear();
    sensorsReady_ = false;
    if (engine_.service<Input>() == &input_) engine_.setService<Input>(nullptr);
  }

  // The configured size stands when there is no window; otherwise the window's current size
  // replaces it, so resizing is followed.
  Vec2 windowSize() const {
    int w = cfg_.width, h = cfg_.height;
    if (SDL_Window* win = native::window()) SDL_GetWindowSize(win, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  // Gives a finger the lowest free slot and keeps it there until it lifts. With fingers in slots 0
  // and 1, lifting the first frees 0 for the next finger while the other stays 1. Returns -1 for
  // an unknown finger when make is false.
  int fingerSlot(SDL_FingerID id, bool make) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!make) return -1;
    auto used = [&](int slot) {
      for (auto& [f, s] : fingers_)
        if (s == slot) return true;
      return false;
    };
    int slot = 0;
    while (used(slot)) ++slot;
    fingers_[id] = slot;
    return slot;
  }

  // A phone's accelerometer and gyroscope, for tilt steering; a desktop has neither, which is
  // one info line, not a fault.
  void openSensors() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    sensorsReady_ = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      SDL_SensorType t = SDL_SensorGetDeviceType(i);
      if (t != SDL_SENSOR_ACCEL && t != SDL_SENSOR_GYRO) continue;
      if (SDL_Sensor* sensor = SDL_SensorOpen(i)) sensors_.push_back(sensor);
    }
    if (sensors_.empty()) logInfo("input: no motion sensors; tilt steering is not offered");
  }

  void sensorEvent(const SDL_SensorEvent& e) {
    SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.which);
    if (!sensor) return;
    // The first three values are x, y and z, in m/s^2 or rad/s, the units Input takes, so nothing
    // is converted.
    Vec3 v{e.data[0], e.data[1], e.data[2]};
    if (SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL) input_.accelerometerEvent(v);
    if (SDL_SensorGetType(sensor) == SDL_SENSOR_GYRO) input_.gyroscopeEvent(v);
  }

  void openPad(int deviceIndex) {
    if (!padsReady_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
      logWarning("input: cannot open game controller ", deviceIndex, ": ", SDL_GetError());
      return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // Opening a controller that is already open returns the same one with its use count raised, so
    // this close drops only the extra count and the pad keeps working.
    if (pads_.count(id)) {
      SDL_GameControllerClose(c);
      return;
    }
    int slot = -1;
    // Finds the lowest slot no open pad holds: with pads in 0 and 2, the new one gets 1. The slot
    // stays -1 when all are taken.
    for (int s = 0; s < Input::kMaxPads && slot < 0; ++s) {
      bool used = false;
      for (auto& [j, p] : pads_) used |= p.slot == s;
      if (!used) slot = s;
    }
    if (slot < 0) {
      logWarning("input: more than ", Input::kMaxPads, " game controllers; ignoring '",
                 SDL_GameControllerName(c), "'");
      SDL_GameControllerClose(c);
      return;
    }
    pads_[id] = {c, slot};
    input_.gamepadConnected(slot, true);
    logInfo("input: game controller '", SDL_GameControllerName(c), "' connected");
  }

  // Tells Input before the entry goes, while the slot is still known; erasing it frees the slot
  // for the next pad. An id without an entry is ignored.
  void closePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    input_.gamepadConnected(it->second.slot, false);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
  }

  int padSlot(SDL_JoystickID id) const {
    auto it = pads_.find(id);
    return it == pads_.end() ? -1 : it->second.slot;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) input_.keyEvent(keyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as fingers
        input_.mouseMotionEvent({float(e.motion.x), float(e.motion.y)},
                                {float(e.motion.xrel), float(e.motion.yrel)});
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With flipped (natural) scrolling SDL reports the opposite sign, so a y of 1 becomes -1
        // and positive still means away from the user.
        input_.mouseWheelEvent(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y)
                                                                           : float(e.wheel.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton b;
        if (e.button.which == SDL_TOUCH_MOUSEID || !mouseButtonOf(e.button.button, b)) break;
        input_.mouseButtonEvent(b, e.type == SDL_MOUSEBUTTONDOWN,
                                {float(e.button.x), float(e.button.y)});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vec2 size = windowSize();
        // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is
        // 640.
        Vec2 pos{e.tfinger.x * size.x, e.tfinger.y * size.y};
        // Only a finger going down makes a slot; a motion or lift from an unknown finger gets -1
        // and is dropped.
        int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        auto phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                     : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                              : PointerEvent::Phase::Move;
        input_.touchEvent(phase, slot, pos);
        // Freed only after touchEvent, so the lift carries the same slot as the finger's earlier
        // events.
        if (phase == PointerEvent::Phase::Up) fingers_.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, but in the removed, button and axis events it is an
        // instance id, the key of pads_.
        openPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        closePad(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        int slot = padSlot(e.cbutton.which);
        if (slot >= 0 && padButtonOf(e.cbutton.button, b))
          input_.gamepadButtonEvent(slot, b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        int slot = padSlot(e.caxis.which);
        // A full push of 32767 reads 1, and 16384 about 0.5. No dead zone is applied here.
        if (slot >= 0 && padAxisOf(e.caxis.axis, a))
          input_.gamepadAxisEvent(slot, a, e.caxis.value / 32767.0f);
        break;
      }
      case SDL_SENSORUPDATE:
        sensorEvent(e.sensor);
        break;
      case SDL_WINDOWEVENT:
        // Without focus the window may miss the key-up events, and the keys would stay held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.releaseAll();
        break;
      default:
        break;
    }
  }

  struct OpenPad {
    SDL_GameController* controller;
    int slot;
  };

  Engine& engine_;
  const AppConfig& cfg_;
  Input input_;
  // Handler ids start at 1, so 0 means none is registered.
  int handler_ = 0;
  bool padsReady_ = false;
  bool sensorsReady_ = false;
  std::vector<SDL_Sensor*> sensors_;
  std::map<SDL_JoystickID, OpenPad> pads_;
  std::map<SDL_FingerID, int> fingers_;
};

// After the window device (which polls SDL and dispatches), before audio.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs during static initialisation; kRegistered exists only to trigger the call.
  registerDevice("input", 20, makeInputDevice);
  return true;
}();

}  // namespace

// The device keeps references to both arguments, so they must outlive it.
std::unique_ptr<EngineModule> makeInputDevice(const AppConfig& cfg, Engine& engine) {
  return std::make_unique<InputDevice>(cfg, engine);
}

}  // namespace sk
