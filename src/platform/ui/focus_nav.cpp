/*
 * Runs menus from keys and pads: read() turns the input state into one frame's requests, update()
 * spends them on a layout, and draw() shows the result. update() offers a request to the open
 * drop-down first, then to the cancel button, the focused slider, the press and last the move, and
 * stops at the first that takes it. The focus is kept as an object, not a node, since nodes belong
 * to one layout. A press is only returned, for the caller to carry out.
 */
#include "platform/ui/focus_nav.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/draw_kit.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/palette.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_layout.h"

namespace sk {
namespace {

template <class W>
bool usableWidget(const GameObject& o) {
  const W* w = enabledComponent<W>(o);
  return w && w->interactable;
}

bool pressable(const UiNode& n) {
  const GameObject& o = *n.object;
  return o.activeInHierarchy() && (usableWidget<Button>(o) || usableWidget<Toggle>(o) ||
                                   usableWidget<Dropdown>(o) || usableWidget<Slider>(o));
}

bool focusable(const UiNode& n) {
  const Button* b = enabledComponent<Button>(*n.object);
  return !b || b->focusable;
}

// The pressable widgets of the top canvas that has any; the cancel button may be one that keys
// never focus.
struct TopCanvas {
  std::vector<const UiNode*> focusable;
  const UiNode* cancel = nullptr;  // the last one drawn, which sits on top
};

Vec2 centre(const UiNode& n) {
  return (n.screenMin() + n.screenMax()) * 0.5f;
}

// A finger could press it: no page of its canvas is drawn over its middle.
bool reachable(const UiLayout& layout, const UiNode& n) {
  return pressTargetIn(layout, n.canvas, centre(n)) == n.object;
}

TopCanvas topCanvas(const UiLayout& layout) {
  // The top canvas is chosen before covered widgets are sorted out, so when all of its widgets are
  // covered the list stays empty and the focus does not fall through to a canvas below.
  int top = -1;
  for (const UiNode& n : layout.nodes)
    if (pressable(n)) top = std::max(top, n.canvas);
  TopCanvas out;
  for (const UiNode& n : layout.nodes) {
    if (n.canvas != top || !pressable(n)) continue;
    if (focusable(n) && reachable(layout, n)) out.focusable.push_back(&n);
    // Overwritten at each match, so the last node wins; it need not be focusable or reachable.
    if (const Button* b = enabledComponent<Button>(*n.object); b && b->cancel) out.cancel = &n;
  }
  return out;
}

// A screen's first focus: its button marked as the main one, else the top-left widget.
const UiNode* mainWidget(const std::vector<const UiNode*>& all) {
  for (const UiNode* n : all)
    if (const Button* b = enabledComponent<Button>(*n->object); b && b->defaultFocus) return n;
  // Centres within a pixel in height count as one row, where the smaller x wins: (100, 100.5)
  // beats (300, 100). The list must not be empty.
  const UiNode* first = all.front();
  for (const UiNode* n : all) {
    Vec2 a = centre(*n), b = centre(*first);
    if (a.y < b.y - 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x)) first = n;
  }
  return first;
}

bool overlap(float a0, float a1, float b0, float b1) {
  return a0 < b1 && b0 < a1;
}

}  // namespace

// Call it once a frame: it stores the pads' state, so a second call would find no new pad presses.
// Later assignments win, so move is one direction and never a diagonal.
FocusKeys FocusNavigator::read(const Input& in) {
  FocusKeys k;
  if (in.getKeyDown(Key::Up)) k.move = {0, -1};
  if (in.getKeyDown(Key::Down)) k.move = {0, 1};
  if (in.getKeyDown(Key::Left)) k.move = {-1, 0};
  if (in.getKeyDown(Key::Right)) k.move = {1, 0};
  k.press = in.getKeyDown(Key::Return) || in.getKeyDown(Key::Space);
  k.back = in.getKeyDown(Key::Escape);
  k.keysInUse = in.lastSource() == InputSource::Keyboard || in.lastSource() == InputSource::Gamepad;
  for (int pad = 0; pad < Input::kMaxPads; ++pad) {
    auto& was = padHeld_[pad];
    float sx = in.gamepadAxis(pad, GamepadAxis::LeftX),
          sy = in.gamepadAxis(pad, GamepadAxis::LeftY);
    // Past 0.6 the stick counts as one press and must come back before it steps again.
    bool stick = std::max(std::abs(sx), std::abs(sy)) > 0.6f;
    const bool now[7] = {in.gamepadButton(pad, GamepadButton::DpadUp),
                         in.gamepadButton(pad, GamepadButton::DpadDown),
                         in.gamepadButton(pad, GamepadButton::DpadLeft),
                         in.gamepadButton(pad, GamepadButton::DpadRight),
                         in.gamepadButton(pad, GamepadButton::South),
                         stick,
                         in.gamepadButton(pad, GamepadButton::East)};
    const Vec2 dirs[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i)
      if (now[i] && !was[i]) k.move = dirs[i];
    if (now[4] && !was[4]) k.press = true;
    if (now[6] && !was[6]) k.back = true;
    // The larger axis decides: 0.8 right with 0.3 up moves right.
    if (stick && !was[5])
      k.move = std::abs(sx) > std::abs(sy) ? Vec2{sx > 0 ? 1.0f : -1.0f, 0}
                                           : Vec2{0, sy > 0 ? 1.0f : -1.0f};
    for (int i = 0; i < 7; ++i) was[i] = now[i];
  }
  return k;
}

bool FocusNavigator::adjustWidget(const FocusKeys& keys, Dropdown* open) {
  if (open) {
    // The open list: up and down step the choice (it applies at once), a press or back closes.
    if (keys.move.y != 0) open->setValue(open->value() + (keys.move.y > 0 ? 1 : -1));
    if (keys.press || keys.back) open->hide();
    // Sideways keys are not used up by the list, so update() goes on with them.
    return keys.move.y != 0 || keys.press || keys.back;
  }
  GameObject* f = focus_.get();
  // Up and down are turned away here, so they still move the focus off a slider.
  if (!f || !visible_ || keys.move.x == 0) return false;
  Slider* s = enabledComponent<Slider>(*f);
  if (!s || !s->interactable || !f->activeInHierarchy()) return false;
  // Whole-number sliders step by 1, others by a twentieth of the range: 0 to 10 moves by 0.5.
  float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 20.0f;
  s->setValue(s->value() + (keys.move.x > 0 ? step : -step));
  return true;
}

const UiNode* FocusNavigator::settle(const std::vector<const UiNode*>& all, bool keysInUse) {
  for (const UiNode* n : all)
    if (n->object == focus_.get()) return n;
  const UiNode* main = mainWidget(all);
  focus_ = main->object;
  if (keysInUse) visible_ = true;
  return main;
}

GameObject* FocusNavigator::update(const UiLayout& layout, const FocusKeys& keys, Dropdown* open) {
  bool moving = keys.move.x != 0 || keys.move.y != 0;
  bool acted = moving || keys.press || keys.back;
  if (acted && open && adjustWidget(keys, open)) return nullptr;
  TopCanvas top = topCanvas(layout);
  // Back ends here even with no cancel button, so a press in the same frame is dropped.
  if (keys.back) return top.cancel ? top.cancel->object : nullptr;
  if (top.focusable.empty()) {
    focus_.reset();
    return nullptr;
  }
  // Runs without a key too, so a new screen has its focus before the first press.
  const UiNode* current = settle(top.focusable, keys.keysInUse);
  if (!acted) return nullptr;
  visible_ = true;
  if (adjustWidget(keys, nullptr)) return nullptr;
  if (keys.press) return current->object;
  const std::vector<const UiNode*>& all = top.focusable;
  // The nearest button that way, favouring ones in line with the focus.
  Vec2 from = centre(*current);
  Vec2 lo = current->screenMin(), hi = current->screenMax();
  const UiNode* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const UiNode* n : all) {
    if (n == current) continue;
    Vec2 d = centre(*n) - from;
    float along = d.x * keys.move.x + d.y * keys.move.y;
    // Skips what lies behind or level with the focus.
    if (along <= 1) continue;
    float across = std::abs(d.x * keys.move.y - d.y * keys.move.x);
    // Buttons in the same row (or column) come first, then the nearest off the line.
    bool inLine = keys.move.x != 0 ? overlap(n->screenMin().y, n->screenMax().y, lo.y, hi.y)
                                   : overlap(n->screenMin().x, n->screenMax().x, lo.x, hi.x);
    float score = along + (inLine ? 0 : 2 * across + 1e6f);
    if (score < bestScore) {
      bestScore = score;
      best = n;
    }
  }
  // With nothing that way the focus stays; it does not wrap round.
  if (best) focus_ = best->object;
  return nullptr;
}

void FocusNavigator::draw(const UiLayout& layout, const DrawKit& kit) const {
  if (!visible()) return;
  const UiNode* n = layout.find(focus_.get());
  if (!n || !kit.list) return;
  // Scaled from 1080 lines: 6 pixels there, 4 at 720.
  float grow = kit.px(6);
  Vec2 lo = n->screenMin() - Vec2(grow), hi = n->screenMax() + Vec2(grow);
  float radius = std::min((hi.y - lo.y) * palette::kCornerShare, kit.px(palette::kCornerMax));
  kit.list->AddRect({lo.x, lo.y}, {hi.x, hi.y}, toImColor(palette::kFocus), radius, 0, kit.px(5));
}

}  // namespace sk
