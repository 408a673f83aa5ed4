#include "vehicle/touchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

// Indexed by Control, so the order must follow that enum; onGui draws arrows for the two steering
// entries.
const char* const kLabels[touchControls::kControls] = {"", "", "BRAKE", "GAS", "DRIFT", "NITRO"};

float moveTowards(float v, float target, float step) {
  // Landing on the target within the last step prevents overshoot and jitter around it.
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

bool inside(sk::Vec4 r, sk::Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

}  // namespace

void touchControls::describe(sk::ComponentBuilder<touchControls>& b) {
  b.field("steerRate", &touchControls::steerRate)
      .field("fullTiltDegrees", &touchControls::fullTiltDegrees)
      .field("rightInset", &touchControls::rightInset)
      .field("dashOnTop", &touchControls::dashOnTop)
      .field("showNitrous", &touchControls::showNitrous)
      .field("dashTopGap", &touchControls::dashTopGap)
      .field("dash", &touchControls::dash)
      .field("hideUnder", &touchControls::hideUnder);
}

// Sizes follow the screen's short side, clear of a phone's rounded corners and notch.
sk::Vec4 touchControls::layout(Control c, sk::Vec2 screen, float rightInset) {
  const float s = std::min(screen.x, screen.y);
  const float margin = s * 0.05f, gap = s * 0.03f;
  // Steering no taller than a fifth: the chase camera's car reaches down to three quarters of
  // the screen's height, and on a 4:3 screen it is wide enough to reach over the left cluster.
  const float steer = s * 0.2f, small = s * 0.15f;
  const float bottom = screen.y - margin;
  // The inset is in the HUD canvas's units (1920x1080, shrunk to fit a narrower screen).
  const float units = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
  const float right = screen.x - margin - std::max(0.0f, rightInset) * units;
  // Pedals narrow where the scene's buttons leave less room than they want.
  const float leftEnd = margin + 2 * steer + gap;
  const float pedal = std::max(s * 0.08f, std::min(s * 0.2f, (right - leftEnd - 3 * gap) / 2));
  switch (c) {
    case SteerLeft:
      return {margin, bottom - steer, steer, steer};
    case SteerRight:
      return {margin + steer + gap, bottom - steer, steer, steer};
    case Throttle:
      return {right - pedal, bottom - pedal * 1.5f, pedal, pedal * 1.5f};
    case Brake:
      return {right - 2 * pedal - gap, bottom - pedal, pedal, pedal};
    case Handbrake:
      return {right - 2 * pedal - gap, bottom - pedal - gap - small, pedal, small};
    case Nitrous:
      return {right - pedal, bottom - pedal * 1.5f - gap - small, pedal, small};
    default:
      return {0, 0, 0, 0};
  }
}

void touchControls::onStart() {
  // The panel's own place must be saved before placeDash first moves it, since that is what it is
  // put back to.
  if (sk::RectTransform* rt = dash ? dash->getComponent<sk::RectTransform>() : nullptr) {
    dashAnchorMin_ = rt->anchorMin;
    dashAnchorMax_ = rt->anchorMax;
    dashPivot_ = rt->pivot;
    dashPos_ = rt->anchoredPosition();
  }
}

bool touchControls::wanted() const {
  const sk::Input* in = engine().service<sk::Input>();
  if (!in || engine().time().timeScale == 0) return false;  // the pause menu has the screen
  if (const sk::GameObject* over = hideUnder.get(); over && over->activeInHierarchy()) return false;
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  // The "always" setting overrides the last input source, but not the pause or the covering screen
  // tested above.
  if (p && p->getInt(kShowKey, 0) == 1) return true;
  return in->lastSource() == sk::InputSource::Touch;
}

void touchControls::readPointers(sk::Vec2 screen) {
  // Rebuilt from nothing each frame, so a finger that slides off a control releases it, and
  // several fingers can hold several controls.
  held_.fill(false);
  const sk::Input* in = engine().service<sk::Input>();
  auto press = [&](sk::Vec2 p) {
    for (int c = 0; c < kControls; ++c)
      if ((c != Nitrous || showNitrous) &&
          inside(layout(static_cast<Control>(c), screen, rightInset), p))
        held_[c] = true;
  };
  for (const sk::TouchPoint& t : in->touches()) press(t.position);
  // On a desktop the mouse is one finger.
  if (in->getMouseButton(sk::MouseButton::Left)) press(in->mousePosition());
}

void touchControls::feed(float dt) {
  // Not tested for null: onUpdate gets here only after wanted() has found the input service.
  sk::Input* in = engine().service<sk::Input>();
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  bool tilt = p && p->getInt(kSteeringKey, 0) == 1 && in->tiltAvailable();
  if (tilt) {
    float sens = p->getFloat(kTiltKey, 1);
    // A NaN would pass through clamp unchanged, so a stored value that is not finite becomes 1
    // first.
    sens = std::isfinite(sens) ? std::clamp(sens, 0.5f, 2.0f) : 1.0f;
    // Tilt sets the steering directly, without the buttons' rate limit: 12.5 of 25 degrees gives
    // half lock at sensitivity 1 and full lock at 2.
    steer_ = std::clamp(in->tiltDegrees() / fullTiltDegrees * sens, -1.0f, 1.0f);
  } else {
    // Both buttons held cancel out, and the steering runs back to the centre.
    float target = (held_[SteerRight] ? 1.0f : 0.0f) - (held_[SteerLeft] ? 1.0f : 0.0f);
    // At a rate of 4, centre to full lock takes a quarter of a second.
    steer_ = moveTowards(steer_, target, steerRate * dt);
  }
  in->setVirtualAxis("Horizontal", steer_);
  in->setVirtualAxis("Vertical", (held_[Throttle] ? 1.0f : 0.0f) - (held_[Brake] ? 1.0f : 0.0f));
  // The button and the key are sent only when they change, unlike the axes; the Fed flags remember
  // what was last sent, so letGo knows what to release.
  if (held_[Handbrake] != handbrakeFed_)
    in->setVirtualButton("Jump", handbrakeFed_ = held_[Handbrake]);
  if (held_[Nitrous] != nitrousFed_)
    in->setVirtualKey(sk::Key::LeftShift, nitrousFed_ = held_[Nitrous]);
  fed_ = true;
}

// Hidden controls hold nothing: what they held is let go once, and the axes are left to the
// keyboard, the pad or the autopilot.
void touchControls::letGo() {
  held_.fill(false);
  sk::Input* in = engine().service<sk::Input>();
  // onUpdate calls this on every hidden frame; fed_ limits the release to the first one, so later
  // frames do not overwrite the axes with zero.
  if (!in || !fed_) return;
  in->setVirtualAxis("Horizontal", 0);
  in->setVirtualAxis("Vertical", 0);
  if (handbrakeFed_) in->setVirtualButton("Jump", false);
  if (nitrousFed_) in->setVirtualKey(sk::Key::LeftShift, false);
  handbrakeFed_ = nitrousFed_ = fed_ = false;
  steer_ = 0;
}

// Beside the car, never under it: above the steering buttons on the left (the chase camera
// puts the car in the middle, right where the gap between the thumbs is), or at the top centre
// where the scene asks for it (the open map, whose side panel takes the left).
void touchControls::placeDash(bool aside) {
  sk::RectTransform* rt = dash ? dash->getComponent<sk::RectTransform>() : nullptr;
  if (!rt) return;
  const int place = aside ? (dashOnTop ? 2 : 1) : 0;
  if (place == dashPlace_ && place != 1) return;
  dashPlace_ = place;
  if (place == 0) {
    rt->anchorMin = dashAnchorMin_;
    rt->anchorMax = dashAnchorMax_;
    rt->pivot = dashPivot_;
    rt->setAnchoredPosition(dashPos_);
    return;
  }
  if (place == 2) {
    rt->anchorMin = rt->anchorMax = rt->pivot = sk::Vec2(0.5f, 1);
    rt->setAnchoredPosition(sk::Vec2(0, -dashTopGap));
    return;
  }
  // Over the left cluster, in the canvas's units.
  const sk::Vec2 screen(static_cast<float>(sk::gui::screenWidth()),
                        static_cast<float>(sk::gui::screenHeight()));
  const sk::Canvas* canvas = nullptr;  // the root one: it sets the scale
  for (const sk::Transform* t = &dash->transform(); t; t = t->parent())
    if (const auto* c = t->gameObject().getComponent<sk::Canvas>()) canvas = c;
  const float unit = canvas ? std::max(canvas->scaleFor(screen), 1e-3f) : 1.0f;
  const sk::Vec4 steer = layout(SteerLeft, screen, rightInset);
  const float gap = std::min(screen.x, screen.y) * 0.03f;
  rt->anchorMin = rt->anchorMax = rt->pivot = sk::Vec2(0, 0);
  rt->setAnchoredPosition(sk::Vec2(steer.x, screen.y - steer.y + gap) / unit);
}

void touchControls::onUpdate() {
  visible_ = wanted();
  placeDash(visible_);
  if (!visible_) {
    letGo();
    return;
  }
  sk::Vec2 screen(static_cast<float>(sk::gui::screenWidth()),
                  static_cast<float>(sk::gui::screenHeight()));
  readPointers(screen);
  // Unscaled time keeps the steering buttons at the same real speed when the game's time scale
  // changes.
  feed(engine().time().unscaledDeltaTime);
}

void touchControls::onDisable() {
  // A disabled component gets no further update to release its input, so it is let go here.
  letGo();
  placeDash(false);
  visible_ = false;
}

void touchControls::onGui() {
  if (!visible_) return;
  sk::Vec2 screen(static_cast<float>(sk::gui::screenWidth()),
                  static_cast<float>(sk::gui::screenHeight()));
  const float s = std::min(screen.x, screen.y);
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  const sk::Input* in = engine().service<sk::Input>();
  bool tilt = p && p->getInt(kSteeringKey, 0) == 1 && in && in->tiltAvailable();
  sk::GuiStyle text;
  text.fontSize = static_cast<int>(s * 0.04f);
  text.alignment = sk::TextAnchor::MiddleCenter;
  text.fontStyle = sk::FontStyle::Bold;
  for (int c = 0; c < kControls; ++c) {
    if (tilt && (c == SteerLeft || c == SteerRight)) continue;
    if (c == Nitrous && !showNitrous) continue;
    sk::Vec4 r = layout(static_cast<Control>(c), screen, rightInset);
    sk::Color face =
        held_[c] ? sk::Color{1, 0.8f, 0.25f, 0.7f} : sk::Color{0.1f, 0.12f, 0.16f, 0.45f};
    if (c == Nitrous)
      face = held_[c] ? sk::Color{0.4f, 0.8f, 1, 0.8f} : sk::Color{0.1f, 0.3f, 0.6f, 0.5f};
    sk::gui::box({r.x, r.y, r.z, r.w}, face, s * 0.03f);
    sk::gui::touchTarget({r.x, r.y, r.z, r.w}, c == SteerLeft    ? "steer left"
                                               : c == SteerRight ? "steer right"
                                                                 : kLabels[c]);
    if (c == SteerLeft || c == SteerRight)
      sk::gui::arrow({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, r.z * 0.28f,
                     c == SteerLeft ? -90.0f : 90.0f, {1, 1, 1, 0.9f});
    else
      sk::gui::label({r.x, r.y, r.z, r.w}, kLabels[c], &text);
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::touchControls)
