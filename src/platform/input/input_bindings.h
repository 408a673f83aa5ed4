// What drives each named axis, and which physical key acts as which game key. The defaults
// are built in; a player's bindings file overrides them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/input/key_code.h"

namespace sk {

struct PadAxisSource {
  GamepadAxis axis;
  float scale = 1;  // -1 turns a stick's down-positive y into up-positive
};
struct PadButtonSource {
  GamepadButton button;
  float value = 1;  // what the axis reads while the button is held
};
enum class MouseAxis : uint8_t { None, X, Y };

struct AxisBinding {
  std::string name;
  // Keyboard: ramped towards the target, see Input::update.
  std::vector<Key> positive, negative;
  float sensitivity = 3;  // units per second towards the target
  float gravity = 3;      // units per second back to 0 once released
  bool snap = true;       // jump to 0 when the direction reverses
  // Analogue sources are read as they are, after the dead zone.
  std::vector<PadAxisSource> padAxes;
  std::vector<PadButtonSource> padButtons;
  MouseAxis mouse = MouseAxis::None;
  float mouseScale = 0.1f;  // axis units per pixel of movement
};

struct InputBindings {
  std::vector<AxisBinding> axes;
  // Physical key -> the game key it acts as (identity unless remapped; None: does nothing).
  std::array<Key, static_cast<size_t>(Key::Count)> keyMap{};

  static InputBindings defaults();
  const AxisBinding* axis(std::string_view name) const;
};

// Reads a bindings file over the defaults:
//   { "keys": { "x": "c" },                       game key X is pressed with C
//     "axes": { "Horizontal": { "positive": ["l"], "negative": ["j"] } } }
// A game key moved to another key no longer acts from its own key unless another entry maps
// it back. False with err on malformed text, unknown key or axis names; out is then unchanged.
bool parseBindings(const std::string& text, InputBindings& out, std::string& err);

// Reads path if it exists. Missing file: the defaults, quietly. Malformed: a log line and the
// defaults.
InputBindings loadBindingsFile(const std::string& path);

}  // namespace sk
