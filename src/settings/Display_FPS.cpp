/*
 * onUpdate() folds each frame's time into a running average, and onGui() turns that average into
 * text and draws it with the current style fields.
 */
#include "settings/Display_FPS.h"

#include <cmath>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/ui/gui.h"

namespace game {
namespace {

// Rounds half away from zero to the given decimals and prints; what "0.0" and "0." show.
std::string fixed(double v, int decimals) {
  // The average starts at zero, and dividing by it gives infinity, which is printed as a word.
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(v)) return "NaN";
  // One decimal is the only special case; any other count prints whole numbers.
  double scale = decimals == 1 ? 10.0 : 1.0;
  double r = std::round(v * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, decimals == 1 ? "%.1f" : "%.0f", r);
  return buf;
}

}  // namespace

void Display_FPS::onUpdate() {
  // Each frame closes a tenth of the gap: from 0 with steady 0.016 s frames it reads 0.0016, then
  // 0.00304.
  deltaTime += (time().deltaTime - deltaTime) * 0.1f;
}

std::string Display_FPS::text(float smoothedSeconds) {
  float ms = smoothedSeconds * 1000.0f;
  float fps = 1.0f / smoothedSeconds;
  return fixed(ms, 1) + " ms (" + fixed(fps, 0) + " fps)";
}

void Display_FPS::onGui() {
  int w = sk::gui::screenWidth(), h = sk::gui::screenHeight();
  int size = bandHeight(h);
  sk::gui::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(size)};
  sk::GuiStyle style;
  style.alignment = alignment;
  style.fontSize = size;
  style.textColor = color;
  style.fontStyle = fontStyle;
  sk::gui::label(rect, text(deltaTime), &style);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::Display_FPS)
