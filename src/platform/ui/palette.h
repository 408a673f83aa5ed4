// The one palette of the game's widgets: every colour and corner radius the GUI draws with
// comes from here, so that menus, HUD and immediate-mode screens look like one game.
#pragma once

#include "platform/core/math.h"

namespace sk::palette {

// Buttons, by tone.
inline constexpr Color kPrimary{0.98f, 0.55f, 0.10f};       // warm orange: the main action
inline constexpr Color kSecondary{0.16f, 0.47f, 0.92f};     // racing blue
inline constexpr Color kAccent{0.20f, 0.78f, 0.42f};        // green: buy, go
inline constexpr Color kDanger{0.90f, 0.22f, 0.27f};        // red: quit, reset
inline constexpr Color kPlain{0.17f, 0.19f, 0.25f, 0.92f};  // dark slate: neutral controls

inline constexpr Color kDisabled{0.42f, 0.44f, 0.48f, 0.85f};
inline constexpr Color kText{1.0f, 1.0f, 1.0f};
inline constexpr Color kTextDisabled{0.80f, 0.81f, 0.84f, 0.85f};
inline constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.55f};

// Tracks, fills and knobs of sliders and toggles.
inline constexpr Color kTrack{0.10f, 0.11f, 0.15f, 0.80f};
inline constexpr Color kFill = kPrimary;
inline constexpr Color kKnob{0.97f, 0.97f, 0.99f};
inline constexpr Color kToggleOff{0.35f, 0.37f, 0.43f, 0.95f};
inline constexpr Color kToggleOn = kAccent;

// Drop-down boxes and their open lists.
inline constexpr Color kField{0.13f, 0.15f, 0.20f, 0.95f};
inline constexpr Color kFieldBorder{1.0f, 1.0f, 1.0f, 0.18f};
inline constexpr Color kListHighlight = kSecondary;

// The ring around the button the keyboard or a pad has the focus on.
inline constexpr Color kFocus{1.0f, 0.86f, 0.25f};

// Shading: hovered controls lighten, pressed ones darken and sink.
inline constexpr float kHoverLighten = 0.10f;
inline constexpr float kPressedDarken = 0.22f;
inline constexpr float kPressedSink = 2.0f;  // pixels at 1080 lines

// Corner radius as a share of the control's height, with a cap in pixels at 1080 lines.
inline constexpr float kCornerShare = 0.28f;
inline constexpr float kCornerMax = 26.0f;

// Text sizes of the immediate-mode GUI's default styles, in pixels at 1080 lines.
inline constexpr float kGuiFontSize = 24.0f;

inline Color lighten(Color c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
inline Color darken(Color c, float t) {
  return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}
inline Color withAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}
inline Color multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace sk::palette
