/*
 * Flattens the active canvases of a scene into one list of nodes, each with its rectangle and its
 * matrix to screen pixels. buildLayout picks and sorts the root canvases, and Walker goes down
 * each tree, passing the parent's matrix, size and pivot to the children. On the way it reconciles
 * each rectangle transform, so building a layout can move objects. frameOf gets the size and pivot
 * of a single object by climbing its parents with the same size formula, without a built layout.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"

namespace sk {
namespace {

// A plain object under a canvas is laid out as a rectangle transform with the defaults.
struct Geometry {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, sizeDelta{100, 100};
};
Geometry geometryOf(const RectTransform* rt) {
  if (!rt) return {};
  return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta};
}

// Anchors at 0 and 1 in a parent 800 wide with a sizeDelta of -40 give 760; equal anchors leave
// just sizeDelta.
Vec2 sizeIn(const Geometry& g, Vec2 parentSize) {
  return (g.anchorMax - g.anchorMin) * parentSize + g.sizeDelta;
}

// A canvas below another canvas is no root, even if the upper one is disabled. The out parameter
// is set to the object's own canvas in that case too.
bool isRootCanvas(const GameObject& obj, const Canvas*& canvas) {
  canvas = obj.getComponent<Canvas>();
  if (!canvas) return false;
  for (const Transform* p = obj.transform().parent(); p; p = p->parent())
    if (p->gameObject().getComponent<Canvas>()) return false;
  return true;
}

Affine2 localMatrix(const Transform& t, Vec2 position) {
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  // Only x and y of the rotated axes are kept, so a turn about the x or y axis shows as a
  // narrowing: 60 degrees about y halves the width.
  Vec3 ex = q * Vec3(s.x, 0, 0);
  Vec3 ey = q * Vec3(0, s.y, 0);
  return {ex.x, ex.y, ey.x, ey.y, position.x, position.y};
}

struct Walker {
  UiLayout& out;
  int canvas;

  void visit(GameObject& obj, const Affine2& parentM, Vec2 parentSize, Vec2 parentPivot,
             int depth) {
    // Returning here leaves out the whole subtree.
    if (!obj.activeSelf()) return;
    RectTransform* rt = obj.getComponent<RectTransform>();
    Geometry g = geometryOf(rt);
    // Must come before the local position is read, since it may move the transform to a new anchor
    // offset.
    if (rt) rt->reconcile(rt->anchorOffset(parentSize, parentPivot));
    Vec3 lp = obj.transform().localPosition();
    Vec2 pos{lp.x, lp.y};
    Vec2 size = sizeIn(g, parentSize);
    UiNode n;
    n.object = &obj;
    n.rt = rt;
    n.toScreen = parentM * localMatrix(obj.transform(), pos);
    n.rect = {-g.pivot * size, (Vec2(1, 1) - g.pivot) * size};
    // The root of the area scale: stretching by 2 and 0.5 gives 1.
    n.pixelScale = std::sqrt(std::abs(n.toScreen.a * n.toScreen.d - n.toScreen.b * n.toScreen.c));
    n.depth = depth;
    n.canvas = canvas;
    Affine2 m = n.toScreen;
    // A parent goes in before its children, so they draw over it and depth tells where its subtree
    // ends.
    out.nodes.push_back(n);
    for (Transform* c : obj.transform().children())
      visit(c->gameObject(), m, size, g.pivot, depth + 1);
  }
};

}  // namespace

// out must be another object than this one, since the coefficients are still read after out.a is
// written.
bool Affine2::inverse(Affine2& out) const {
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return false;
  float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  // Uses the inverted coefficients just stored, taking the old translation back through them.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

bool Affine2::axisAligned() const {
  float s = std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d)});
  // Measured against the largest coefficient, so the scale does not matter. A quarter turn fails,
  // as its size sits in b and c.
  return std::abs(b) <= 1e-5f * s && std::abs(c) <= 1e-5f * s;
}

Vec2 UiNode::corner(int i) const {
  switch (i & 3) {
    case 0:
      return toScreen.apply(rect.min);
    case 1:
      return toScreen.apply({rect.max.x, rect.min.y});
    case 2:
      return toScreen.apply(rect.max);
    default:
      return toScreen.apply({rect.min.x, rect.max.y});
  }
}

bool UiNode::contains(Vec2 screen) const {
  Affine2 inv;
  if (!toScreen.inverse(inv)) return false;
  // Testing in the node's own frame handles rotated rectangles exactly; the edges count as inside.
  Vec2 p = inv.apply(screen);
  return p.x >= rect.min.x && p.x <= rect.max.x && p.y >= rect.min.y && p.y <= rect.max.y;
}

Vec2 UiNode::screenMin() const {
  Vec2 m = corner(0);
  for (int i = 1; i < 4; ++i) m = glm::min(m, corner(i));
  return m;
}

Vec2 UiNode::screenMax() const {
  Vec2 m = corner(0);
  for (int i = 1; i < 4; ++i) m = glm::max(m, corner(i));
  return m;
}

const UiNode* UiLayout::find(const GameObject* obj) const {
  for (auto& n : nodes)
    if (n.object == obj) return &n;
  return nullptr;
}

void buildLayout(Scene& scene, Vec2 screen, UiLayout& out) {
  out.screen = screen;
  out.nodes.clear();
  struct Root {
    GameObject* obj;
    const Canvas* canvas;
  };
  std::vector<Root> roots;
  for (Canvas* c : Canvas::enabledInSceneOrder(scene)) {
    const Canvas* found = nullptr;
    // Comparing with c keeps an object with two canvas components from being laid out twice.
    if (c->isActiveAndEnabled() && isRootCanvas(c->gameObject(), found) && found == c)
      roots.push_back({&c->gameObject(), c});
  }
  // Stable, so canvases with equal sort order keep their scene order.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    return a.canvas->sortOrder < b.canvas->sortOrder;
  });
  int index = 0;
  for (const Root& r : roots) {
    float s = r.canvas->scaleFor(screen);
    Vec2 size = screen / s;
    // Puts the origin at the screen's centre and flips y. On a 1920 by 1080 screen with s at 1.5
    // the canvas is 1280 by 720, and y = 360 lands on pixel row 540 - 540 = 0.
    Affine2 m{s, 0, 0, -s, screen.x * 0.5f, screen.y * 0.5f};
    UiNode n;
    n.object = r.obj;
    n.toScreen = m;
    n.rect = {-size * 0.5f, size * 0.5f};
    n.pixelScale = s;
    n.canvas = index;
    out.nodes.push_back(n);
    Walker w{out, index};
    for (Transform* c : r.obj->transform().children())
      w.visit(c->gameObject(), m, size, {0.5f, 0.5f}, 1);
    ++index;
  }
}

UiFrame frameOf(const GameObject& obj, Vec2 screen) {
  const Canvas* canvas = nullptr;
  if (isRootCanvas(obj, canvas)) {
    float s = canvas->scaleFor(screen);
    return {screen / s, {0.5f, 0.5f}, true};
  }
  const Transform* p = obj.transform().parent();
  // A chain without a root canvas ends in the screen itself, with underCanvas false for everything
  // below.
  UiFrame parent = p ? frameOf(p->gameObject(), screen) : UiFrame{screen, {0.5f, 0.5f}, false};
  Geometry g = geometryOf(obj.getComponent<RectTransform>());
  return {sizeIn(g, parent.size), g.pivot, parent.underCanvas};
}

Canvas* rootCanvasOf(const GameObject& obj) {
  Canvas* found = nullptr;
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace sk
