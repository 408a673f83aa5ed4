#include "race/controls_hint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui.h"
#include "race/GameManager.h"

namespace game {
namespace {

constexpr sk::Color kCard{0.02f, 0.03f, 0.05f, 0.62f};
constexpr sk::Color kZone{1, 1, 1, 0.16f};
constexpr sk::Color kGold{1, 0.85f, 0.2f, 1};

sk::GuiStyle styleOf(float px, sk::TextAnchor anchor, bool bold = false) {
  sk::GuiStyle s;
  s.fontSize = static_cast<int>(std::max(12.0f, px));
  s.alignment = anchor;
  if (bold) s.fontStyle = sk::FontStyle::Bold;
  return s;
}

}  // namespace

void controlsHint::onCreate() {
  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!p || p->getInt(kShownKey) != 0) {
    setEnabled(false);
    return;
  }
  // Counted as seen once it is up, so a race left early does not show it again.
  p->setInt(kShownKey, 1);
}

void controlsHint::onStart() {
  manager_ = scene().findObjectOfType<GameManager>();
}

// Steering, a pedal, the handbrake or the nitrous: the player has found the controls.
bool controlsHint::driven() const {
  const sk::Input* in = engine().service<sk::Input>();
  if (!in) return false;
  return std::fabs(in->getAxisRaw("Horizontal")) > 0.3f ||
         std::fabs(in->getAxisRaw("Vertical")) > 0.3f || in->getButton("Jump") ||
         in->getKey(sk::Key::LeftShift);
}

void controlsHint::onUpdate() {
  if (engine().time().timeScale == 0) return;  // paused: the clock of the card stops too
  const float dt = engine().time().unscaledDeltaTime;
  shownFor_ += dt;
  const GameManager* m = manager_.get();
  const bool released = !m || m->timeLeft <= 0;
  if (released) afterGo_ += dt;
  const bool over = m && m->resultsShown();
  if ((released && driven()) || afterGo_ > secondsAfterGo || shownFor_ > seconds || over)
    setEnabled(false);
}

void controlsHint::onGui() {
  if (engine().time().timeScale == 0) return;  // paused: the screen is the pause menu's
  const float w = static_cast<float>(sk::gui::screenWidth());
  const float h = static_cast<float>(sk::gui::screenHeight());
  const sk::Hand hand = sk::handOf(engine());
  if (hand == sk::Hand::Touch)
    drawThumbs(w, h);
  else
    drawKeys(hand, w, h);
}

// A card on the left under the place and time panels (the dash is bottom right without touch
// controls): the countdown and the car are in the middle.
void controlsHint::drawKeys(sk::Hand hand, float w, float h) {
  const float u = h / 1080.0f;  // the HUD's canvas unit: sized by the screen's height
  const bool pad = hand == sk::Hand::Pad;
  const char* rows[][2] = {
      {"Steer", pad ? "left stick or d-pad" : "A D or Left Right"},
      {"Gas", pad ? "right trigger" : "W or Up"},
      {"Brake, reverse", pad ? "left trigger" : "S or Down"},
      {"Drift", pad ? "A" : "Space"},
      {"Nitrous", pad ? "X" : "Left Shift"},
      {"Reset", pad ? "Y" : "R"},
      {"Pause", pad ? "Start" : "Escape"},
  };
  const float line = 40 * u, x = 40 * u, y = 250 * u;
  // Clear of the car, which the chase camera shows about a third of the height wide.
  const float width = std::min(560 * u, w * 0.5f - x - h * 0.17f);
  const int n = static_cast<int>(std::size(rows));
  sk::gui::box({x, y, width, line * (n + 1.6f)}, kCard, 18 * u);
  sk::GuiStyle title = styleOf(30 * u, sk::TextAnchor::MiddleLeft, true);
  title.textColor = kGold;
  sk::gui::label({x + 24 * u, y + 10 * u, width, line}, pad ? "CONTROLS (PAD)" : "CONTROLS",
                 &title);
  sk::GuiStyle what = styleOf(26 * u, sk::TextAnchor::MiddleLeft, true);
  sk::GuiStyle keys = styleOf(26 * u, sk::TextAnchor::MiddleRight);
  for (int i = 0; i < n; ++i) {
    const sk::gui::Rect r{x + 24 * u, y + line * (i + 1.3f), width - 48 * u, line};
    sk::gui::label(r, rows[i][0], &what);
    sk::gui::label(r, rows[i][1], &keys);
  }
}

// A small screen with the two thumbs' areas, above the countdown's digits: steering under the
// left thumb, the pedals, drift and nitrous under the right.
void controlsHint::drawThumbs(float w, float h) {
  const float u = h / 1080.0f;
  const float pw = 460 * u, ph = 200 * u;
  const sk::gui::Rect card{w * 0.5f - pw * 0.5f, 84 * u, pw, ph};
  sk::gui::box(card, kCard, 18 * u);
  sk::GuiStyle title = styleOf(24 * u, sk::TextAnchor::MiddleCenter, true);
  title.textColor = kGold;
  sk::gui::label({card.x, card.y + 4 * u, pw, 32 * u}, "CONTROLS", &title);
  // The phone, held sideways.
  const sk::gui::Rect screen{card.x + 20 * u, card.y + 40 * u, pw - 40 * u, ph - 54 * u};
  sk::gui::box(screen, {0.3f, 0.33f, 0.4f, 0.5f}, 14 * u);
  const float zw = screen.width * 0.36f, zh = screen.height - 16 * u;
  const sk::gui::Rect left{screen.x + 8 * u, screen.y + 8 * u, zw, zh};
  const sk::gui::Rect right{screen.x + screen.width - 8 * u - zw, screen.y + 8 * u, zw, zh};
  sk::gui::box(left, kZone, 10 * u);
  sk::gui::box(right, kZone, 10 * u);
  const float a = zh * 0.16f;
  sk::gui::arrow({left.x + zw * 0.3f, left.y + zh * 0.42f}, a, -90, {1, 1, 1, 0.9f});
  sk::gui::arrow({left.x + zw * 0.7f, left.y + zh * 0.42f}, a, 90, {1, 1, 1, 0.9f});
  sk::GuiStyle caption = styleOf(21 * u, sk::TextAnchor::MiddleCenter, true);
  sk::gui::label({left.x, left.y + zh * 0.62f, zw, zh * 0.34f}, "STEER", &caption);
  sk::GuiStyle small = styleOf(18 * u, sk::TextAnchor::MiddleCenter, true);
  sk::gui::label({right.x, right.y + zh * 0.05f, zw, zh * 0.45f}, "NITRO  DRIFT", &small);
  sk::gui::label({right.x, right.y + zh * 0.5f, zw, zh * 0.45f}, "BRAKE  GAS", &small);
  sk::GuiStyle middle = styleOf(18 * u, sk::TextAnchor::MiddleCenter);
  middle.textColor = {0.8f, 0.84f, 0.9f, 1};
  sk::gui::label({left.x + zw, screen.y, screen.width - 2 * zw - 16 * u, screen.height},
                 "your\nthumbs", &middle);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::controlsHint)
