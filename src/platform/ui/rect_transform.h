// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent
// rectangle), pivot (a fraction of its own), the pivot's position from the anchors and the size
// beyond the anchors' span, in canvas units (y up).
//
// The object's transform stays the truth for code that moves it: its local position is the
// pivot's position from the parent's pivot, as for any scene object. The anchored position is
// kept in step with it: moving the transform changes the anchored position, and a new screen
// size moves the transform so that the anchored position stays.
#pragma once

#include <limits>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {

// A rectangle in canvas units, in the object's own frame (the pivot at the origin).
struct UiRect {
  Vec2 min{0, 0}, max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

class RectTransform : public Component {
 public:
  static constexpr const char* kTypeName = "RectTransform";

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition();
  void setAnchoredPosition(Vec2 p);

  // Size and rectangle for the current screen (the parent chain up to the canvas).
  Vec2 size() const;
  UiRect rect() const;

  // Where the anchors put the pivot, from the parent's pivot, for a parent of that size and pivot.
  Vec2 anchorOffset(Vec2 parentSize, Vec2 parentPivot) const;
  // Brings anchored and local position into step, given the anchor offset (the layout calls it).
  void reconcile(Vec2 offset);

  static void describe(ComponentBuilder<RectTransform>& b);

 private:
  Vec2 anchored_{0, 0};
  // The local position as last brought into step; NaN until the first time.
  Vec2 synced_{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
};

}  // namespace sk
