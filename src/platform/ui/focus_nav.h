// Platform-internal: menus without a mouse. The arrow keys and the d-pad (or the left stick)
// move a visible focus between the interactable widgets of the top canvas (buttons, toggles,
// drop-downs, sliders); Return, Space or the pad's South button press the focused one, through
// the same pointer path as a click. Left and right move a focused slider; up and down step an
// open drop-down's choice, and a press closes it. Escape (a phone's back) or the pad's East
// button press the canvas's cancel button, or close an open drop-down. When a screen opens,
// the focus goes to its main button, shown while keys or a pad are in use; a key works at
// once, even while the focus is hidden.
#pragma once

#include <array>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace sk {

class Input;
struct DrawKit;
struct UiLayout;
struct UiNode;

// What the keyboard and the pads asked for this frame.
struct FocusKeys {
  Vec2 move{0, 0};  // one of the four directions on screen (y down), or none
  bool press = false;
  bool back = false;
  bool keysInUse = false;  // the latest input came from the keyboard or a pad
};

class Dropdown;

class FocusNavigator {
 public:
  // This frame's requests; the pads are edge-detected against the last call.
  FocusKeys read(const Input& in);
  // Moves the focus, or changes the widget it is on (a slider, the open drop-down); returns the
  // object to press this frame, or nullptr.
  GameObject* update(const UiLayout& layout, const FocusKeys& keys, Dropdown* open = nullptr);
  // The mouse or a finger took over: the highlight goes until a key is used again.
  void pointerUsed() { visible_ = false; }
  void focusOn(GameObject& obj) {
    focus_ = &obj;
    visible_ = true;
  }
  void reset() {
    focus_.reset();
    visible_ = false;
  }

  GameObject* focused() const { return focus_.get(); }
  bool visible() const { return visible_ && focus_.get(); }
  // A ring around the focused button.
  void draw(const UiLayout& layout, const DrawKit& kit) const;

 private:
  // A key that works the widget under the focus instead of moving it; true when used.
  bool adjustWidget(const FocusKeys& keys, Dropdown* open);
  // The focus on a widget of the top canvas: kept, or moved to a new screen's main button.
  const UiNode* settle(const std::vector<const UiNode*>& all, bool keysInUse);

  Ref<GameObject> focus_;
  bool visible_ = false;
  // per pad: up, down, left, right, press, stick, back
  std::array<std::array<bool, 7>, 4> padHeld_{};
};

}  // namespace sk
