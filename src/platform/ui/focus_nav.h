// Platform-internal: menus without a mouse. The arrow keys and the d-pad (or the left stick)
// move a visible focus between the interactable buttons of the top canvas; Return, Space or
// the pad's South button press the focused one, through the same pointer path as a click.
#pragma once

#include <array>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace sk {

class Input;
struct DrawKit;
struct UiLayout;

// What the keyboard and the pads asked for this frame.
struct FocusKeys {
  Vec2 move{0, 0};  // one of the four directions on screen (y down), or none
  bool press = false;
};

class FocusNavigator {
 public:
  // This frame's requests; the pads are edge-detected against the last call.
  FocusKeys read(const Input& in);
  // Moves the focus; returns the object to press this frame, or nullptr.
  GameObject* update(const UiLayout& layout, const FocusKeys& keys);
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
  Ref<GameObject> focus_;
  bool visible_ = false;
  std::array<std::array<bool, 6>, 4> padHeld_{};  // per pad: up, down, left, right, press, stick
};

}  // namespace sk
