#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/app/app_config.h"
#include "platform/core/engine.h"
#include "platform/ui/gui_device.h"

namespace sk {

float Canvas::scaleFor(Vec2 screen) const {
  if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  if (screen.x <= 0 || screen.y <= 0) return 1;
  // Blended in log space, so that a screen twice as wide and half as high keeps scale 1.
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * t);
}

Vec2 uiScreenSize(const Engine& engine) {
  if (auto* gui = engine.service<GuiDevice>()) return gui->screenSize();
  if (auto* cfg = engine.service<const AppConfig>())
    return {static_cast<float>(cfg->width), static_cast<float>(cfg->height)};
  return {1280, 720};
}

SK_REGISTER_COMPONENT(Canvas)

}  // namespace sk
