// Platform-internal: where every UI object of the active canvases sits on the screen this
// frame, in drawing order (canvases by sort order, each tree depth first in child order).
// Drawing, hit-testing and the rectangle transforms' queries all work from it.
#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace sk {

class Canvas;
class GameObject;
class Scene;

// Canvas units (y up) to screen pixels (origin top-left, y down).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // The inverse, or false when the matrix flattens the plane (a zero scale).
  bool inverse(Affine2& out) const;
  // No rotation or skew: rectangles stay rectangles along the screen axes.
  bool axisAligned() const;
};

struct UiNode {
  GameObject* object = nullptr;
  RectTransform* rt = nullptr;  // nullptr: a plain object, laid out with the defaults
  Affine2 toScreen;
  UiRect rect;
  float pixelScale = 1;  // screen pixels per canvas unit, including the objects' own scale
  int depth = 0;         // in its canvas tree
  int canvas = 0;        // index of the canvas, in drawing order

  Vec2 corner(int i) const;  // 0..3: min, (max.x,min.y), max, (min.x,max.y), on screen
  bool contains(Vec2 screen) const;
  // The screen rectangle's bounds (exact when axis aligned).
  Vec2 screenMin() const;
  Vec2 screenMax() const;
};

struct UiLayout {
  Vec2 screen{0, 0};
  std::vector<UiNode> nodes;

  const UiNode* find(const GameObject* obj) const;
};

// Lays out every active root canvas of the scene for a screen of that size (in pixels).
void buildLayout(Scene& scene, Vec2 screen, UiLayout& out);

// Size and pivot of an object's rectangle now, from its parent chain up to the canvas.
struct UiFrame {
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  bool underCanvas = false;
};
UiFrame frameOf(const GameObject& obj, Vec2 screen);

// The component T of an object when it has one and it is enabled (what draws and takes presses).
template <class T>
T* enabledComponent(const GameObject& o) {
  T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// The root canvas an object draws on (a canvas with no canvas above it), or nullptr.
Canvas* rootCanvasOf(const GameObject& obj);

}  // namespace sk
