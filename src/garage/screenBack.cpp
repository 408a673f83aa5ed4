/*
 * Turns a back press into one action and runs the question asked before quitting. onUpdate() reads
 * the keys and pads and hands a press to step(), which closes the question, clicks a back button
 * or opens the question. While asking_ is set, onUpdate() also listens for the accepting key and
 * onGui() draws the card with its two buttons. Both paths share asking_, so keys, pads and taps
 * can be mixed freely.
 */
#include "garage/screenBack.h"

#include <algorithm>

#include "platform/ads/local_provider.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/device_hint.h"
#include "platform/ui/gui.h"

namespace game {
namespace {

// A pad button that went down since the last look (the pad reports held states only).
bool padPress(const sk::Input& in, sk::GamepadButton b, bool& held) {
  bool now = false;
  // All pads are merged into one state: a press on a second pad while the first still holds the
  // button is not a new press.
  for (int pad = 0; pad < sk::Input::kMaxPads; ++pad) now |= in.gamepadButton(pad, b);
  bool pressed = now && !held;
  held = now;
  return pressed;
}

}  // namespace

// The order matters: an open question takes back first, then the listed buttons, then the home
// screen. Returns false when none of them applied.
bool screenBack::step() {
  if (asking_) {
    asking_ = false;  // back again: stay
    return true;
  }
  for (const sk::Ref<sk::Button>& ref : backButtons) {
    sk::Button* b = ref.get();
    // A button that is greyed out or on a hidden screen is passed over, and the search goes on to
    // the next one.
    if (b && b->interactable && b->gameObject().activeInHierarchy()) {
      b->click();
      return true;
    }
  }
  if (home && home->activeInHierarchy()) {
    asking_ = true;
    return true;
  }
  return false;
}

bool screenBack::backPressed() {
  sk::Input* in = engine().service<sk::Input>();
  if (!in) return false;
  // Polled before the key is tested, so that the held state is brought up to date even when Escape
  // already decides the result.
  bool pad = padPress(*in, sk::GamepadButton::East, padBackHeld_);
  return in->getKeyDown(sk::Key::Escape) || pad;
}

void screenBack::onUpdate() {
  // A full-screen ad takes back for itself (it closes the ad).
  if (const sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine()); ads && ads->showing())
    return;
  if (backPressed()) step();
  if (!asking_) return;
  sk::Input* in = engine().service<sk::Input>();
  bool accept = in && (in->getKeyDown(sk::Key::Return) ||
                       padPress(*in, sk::GamepadButton::South, padAcceptHeld_));
  if (accept) engine().quit();
}

void screenBack::onGui() {
  if (!asking_) return;
  const float w = static_cast<float>(sk::gui::screenWidth());
  const float h = static_cast<float>(sk::gui::screenHeight());
  const float s = std::min(w, h);
  sk::gui::box({0, 0, w, h}, {0, 0, 0, 0.6f});
  // The width follows the shorter side but leaves a margin on narrow screens: 1920 x 1080 gives a
  // card of 1296 x 540, while 1080 x 1920 limits the width to about 994.
  const float bw = std::min(w * 0.92f, s * 1.2f), bh = s * 0.5f;
  const sk::gui::Rect card{(w - bw) * 0.5f, (h - bh) * 0.5f, bw, bh};
  sk::gui::box(card, {0.08f, 0.1f, 0.14f, 0.96f}, s * 0.03f);
  sk::GuiStyle title;
  title.fontSize = static_cast<int>(s * 0.06f);
  title.alignment = sk::TextAnchor::MiddleCenter;
  title.fontStyle = sk::FontStyle::Bold;
  sk::gui::label({card.x, card.y + bh * 0.08f, bw, bh * 0.3f}, "Leave the game?", &title);
  sk::GuiStyle hint = title;
  hint.fontSize = static_cast<int>(s * 0.032f);
  hint.fontStyle = sk::FontStyle::Normal;
  sk::gui::label({card.x, card.y + bh * 0.34f, bw, bh * 0.1f}, "Your progress is saved.", &hint);
  const sk::DeviceWords keys{"Tap LEAVE to close the game, STAY or back to go on",
                             "Return: leave    Escape: stay", "Pad A: leave    Pad B: stay"};
  sk::gui::label({card.x, card.y + bh * 0.45f, bw, bh * 0.1f},
                 std::string(keys.pick(sk::handOf(engine()))), &hint);
  // Thumb-sized: the words drawn over each button's face in the title's weight.
  const float gap = bw * 0.06f, btnW = (bw - 3 * gap) * 0.5f, btnH = bh * 0.3f;
  const float y = card.y + bh - btnH - bh * 0.08f;
  // Three equal gaps frame the two buttons: on a card 1000 wide the gap is 60 and each button 410,
  // so STAY starts at 60 and LEAVE at 530, ending at 940.
  const sk::gui::Rect stay{card.x + gap, y, btnW, btnH};
  const sk::gui::Rect leave{card.x + 2 * gap + btnW, y, btnW, btnH};
  const bool stayed = sk::gui::button(stay, "");
  const bool left = sk::gui::button(leave, "");
  sk::GuiStyle word = title;
  word.fontSize = static_cast<int>(s * 0.05f);
  sk::gui::label(stay, "STAY", &word);
  sk::gui::label(leave, "LEAVE", &word);
  // The presses are acted on only after the whole card has been drawn for this pass.
  if (stayed) asking_ = false;
  if (left) engine().quit();
}

}  // namespace game

SK_REGISTER_COMPONENT(game::screenBack)
