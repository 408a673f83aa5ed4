// What one GUI pass put on the screen, item by item, for checks of the layout at many screen
// sizes: every retained widget drawn and every immediate-mode call, with its bounds in pixels
// (text by the extent of its letters, not its box) and who drew it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class GameObject;

struct GuiItem {
  enum class Kind : uint8_t {
    Panel,    // a filled shape: a backdrop, a dim, a picture, a map
    Text,     // letters
    Control,  // takes a finger: a button, slider, toggle, list or on-screen control
  };
  Kind kind = Kind::Panel;
  // The widget's object path ("hud/dash/kph"), or for an immediate-mode call the drawing
  // component's type and object ("trackRecovery on recovery").
  std::string owner;
  const GameObject* object = nullptr;  // retained widgets only
  std::string text;                    // what a text item says
  Vec2 min{0, 0}, max{0, 0};

  bool overlaps(const GuiItem& o, float slack = 0) const {
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
           o.min.y + slack < max.y;
  }
  Vec2 size() const { return max - min; }
};

// "root/child/grandchild", the path that Scene::find takes.
std::string objectPath(const GameObject& o);

}  // namespace sk
