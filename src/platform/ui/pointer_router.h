// Platform-internal: takes pointer presses, moves and releases (mouse and each finger) to the
// retained widgets. The topmost widget under a press takes it; a release on the same widget
// is a click. Only active objects with enabled, interactable widgets react.
#pragma once

#include <functional>
#include <map>

#include "platform/core/object.h"
#include "platform/ui/ui_layout.h"

namespace sk {

class Dropdown;
class Slider;

enum class PointerPhase { Down, Move, Up };

struct UiPointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int pointer = 0;      // 0: the mouse; fingers count from 1
  Vec2 position{0, 0};  // screen pixels, origin top-left
};

// Where a drop-down's open list sits on the screen: one row per option below the box (above
// it when the screen ends first).
struct DropdownList {
  Vec2 min{0, 0};
  float width = 0, rowHeight = 0;
  int rows = 0;
  int rowAt(Vec2 p) const;  // -1 outside
};
DropdownList dropdownListOf(const UiNode& node, int options, Vec2 screen);

// The topmost node under p that takes presses (a widget or a raycast target), or nullptr.
const UiNode* hitTest(const UiLayout& layout, Vec2 p);
// The widget that a press at p would reach among the nodes of one canvas (the topmost node's
// handler), or nullptr: what lies under a page drawn over it is out of reach.
GameObject* pressTargetIn(const UiLayout& layout, int canvas, Vec2 p);

class PointerRouter {
 public:
  // Handles one event; widgets' actions and listeners run inside. The layout is rebuilt by
  // the caller between events, since actions may move or hide things.
  void handle(const UiPointerEvent& e, const UiLayout& layout);
  void reset();
  // Told of every press that a button, toggle or drop-down took, before its actions run.
  std::function<void(GameObject&)> onPress;

  bool pressed(const GameObject* obj) const;
  bool hovered(const GameObject* obj) const { return obj && hovered_.get() == obj; }
  // The open drop-down, if any (its list takes presses first).
  Dropdown* openDropdown() const;

 private:
  struct Press {
    Ref<GameObject> target;
    Ref<Slider> drag;
    Ref<Dropdown> list;  // the press began on this drop-down's open list
    int row = -1;
    bool swallowed = false;  // closed a list; nothing else happens
  };
  void down(const UiPointerEvent& e, const UiLayout& layout);
  void up(const UiPointerEvent& e, const UiLayout& layout);
  void dragTo(Slider& s, Vec2 p, const UiLayout& layout);

  std::map<int, Press> presses_;
  Ref<GameObject> hovered_;
  Ref<Dropdown> open_;
};

}  // namespace sk
