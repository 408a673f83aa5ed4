#include "race/controls_hint.h"

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui.h"

namespace game {

void controlsHint::onCreate() {
  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!p || p->getInt(kShownKey) != 0) {
    setEnabled(false);
    return;
  }
  // Counted as seen once it is up, so a race left early does not show it again.
  p->setInt(kShownKey, 1);
}

void controlsHint::onUpdate() {
  shownFor_ += engine().time().unscaledDeltaTime;
  if (shownFor_ > seconds) setEnabled(false);
}

void controlsHint::onGui() {
  if (engine().time().timeScale == 0) return;  // paused: the screen is the pause menu's
  const float w = static_cast<float>(sk::gui::screenWidth());
  const float h = static_cast<float>(sk::gui::screenHeight());
  sk::GuiStyle style;
  style.fontSize = static_cast<int>(std::max(14.0f, h * 0.026f));
  style.alignment = sk::TextAnchor::UpperLeft;
  const float lineH = style.fontSize * 1.35f;
  const char* lines[] = {
      "CONTROLS",
      "Steer: A D or Left Right      Throttle: W or Up      Brake, reverse: S or Down",
      "Handbrake: Space      Nitrous: Left Shift",
      "Pad: left stick or d-pad steers, right trigger throttle, left trigger brake, A handbrake",
      "Results: Escape or pad B goes back to the garage",
  };
  // Under the place and time panels; on a narrow screen also under the track map, whose
  // corner the long lines would reach (the HUD's canvas: 1920x1080, shrunk to fit).
  const float units = std::min(w / 1920.0f, h / 1080.0f);
  float x = w * 0.05f, y = w < 1.5f * h ? 480 * units + h * 0.02f : h * 0.25f;
  // As wide as the longest line (DejaVu Sans runs about half an em a letter).
  size_t longest = 0;
  for (const char* line : lines) longest = std::max(longest, std::strlen(line));
  const float width = std::min(w * 0.9f, static_cast<float>(longest) * style.fontSize * 0.53f);
  sk::gui::box({x - lineH * 0.5f, y - lineH * 0.3f, width + lineH, lineH * 5.6f},
               {0.02f, 0.03f, 0.05f, 0.5f}, lineH * 0.4f);
  sk::gui::setBackgroundColor({0, 0, 0, 0.55f});
  for (const char* line : lines) {
    sk::gui::label({x, y, w * 0.9f, lineH}, line, &style);
    y += lineH;
  }
  sk::gui::setBackgroundColor({1, 1, 1, 1});
}

}  // namespace game

SK_REGISTER_COMPONENT(game::controlsHint)
