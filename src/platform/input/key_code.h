// Our own key, mouse button and gamepad codes, so that game code never sees SDL's.
#pragma once

#include <cstdint>
#include <string_view>

namespace sk {

enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Backslash,
  Semicolon,
  Quote,
  Comma,
  Period,
  Slash,
  Backquote,
  Count
};

// Lower-case names as players write them in the bindings file: "a", "1", "left", "space",
// "left shift", "return", "f1", "-".
std::string_view keyName(Key k);
// Case-insensitive; Key::None for a name we do not know.
Key keyFromName(std::string_view name);

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

// Buttons by position (SDL game controller layout): South is A on an Xbox pad.
enum class GamepadButton : uint8_t {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// Sticks in -1..1 (y positive down, as the hardware reports), triggers in 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace sk
