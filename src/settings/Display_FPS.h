// The frame-rate read-out: the smoothed frame time and frame rate as one line of text in a band
// across the top of the screen. The graphics settings add, style and remove it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/ui/text_style.h"

namespace game {

class Display_FPS : public sk::Component {
 public:
  sk::Color color{1, 0.92156863f, 0.015686275f, 1};
  sk::TextAnchor alignment = sk::TextAnchor::UpperLeft;
  sk::FontStyle fontStyle = sk::FontStyle::Normal;

  void onUpdate() override;
  void onGui() override;

  float smoothedFrameTime() const { return deltaTime; }

  // "16.6 ms (60 fps)" for a smoothed frame time of 0.0166 s.
  static std::string text(float smoothedSeconds);
  // The band's height for a screen height: (height × 2) / 30, whole pixels.
  static int bandHeight(int screenHeight) { return screenHeight * 2 / 30; }

  static void describe(sk::ComponentBuilder<Display_FPS>& b) {
    b.field("color", &Display_FPS::color)
        .field("alignment", &Display_FPS::alignment)
        .field("fontStyle", &Display_FPS::fontStyle);
  }

 private:
  float deltaTime = 0;  // s, exponential moving average of the frame time
};

}  // namespace game
