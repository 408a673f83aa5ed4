/*
 * Keeps a rectangle's anchored position and its transform's local position in step. synced_
 * records the local position as last written, so reconcile can tell a move made through the
 * transform from a change of the parent. Sizes are worked out from the parent chain on each call,
 * not stored.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"

namespace sk {
namespace {

Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) {
  return a + (b - a) * t;
}

// The parent's size and pivot (the canvas's for a direct child of a root canvas).
UiFrame parentFrame(const RectTransform& rt) {
  Vec2 screen = uiScreenSize(rt.engine());
  const Transform* p = rt.transform().parent();
  if (!p) return {screen, {0.5f, 0.5f}, false};
  return frameOf(p->gameObject(), screen);
}

// The tolerance keeps rounding from adding and subtracting the offset from passing for a move.
bool same(Vec2 a, Vec2 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}

}  // namespace

Vec2 RectTransform::anchorOffset(Vec2 parentSize, Vec2 parentPivot) const {
  // In a parent 800 wide with pivot 0.5, both anchors at 1 give -400 + 800 = 400, its right edge.
  Vec2 parentMin = -parentPivot * parentSize;
  return parentMin + parentSize * lerp2(anchorMin, anchorMax, pivot);
}

void RectTransform::reconcile(Vec2 offset) {
  Transform& t = transform();
  Vec3 local = t.localPosition();
  Vec2 xy{local.x, local.y};
  // NaN has to be tested first: same() is false for it, so the next branch would overwrite a
  // loaded anchored position.
  if (std::isnan(synced_.x)) {
    // First time: a file or code gave either the anchored position or the local one.
    if (!same(xy, {0, 0}) && same(anchored_, {0, 0})) anchored_ = xy - offset;
  } else if (!same(xy, synced_)) {
    anchored_ = xy - offset;  // moved through its transform since
  }
  // If only the offset changed, say from 400 to 500 with anchored_ at -20, the local position goes
  // from 380 to 480.
  Vec2 want = anchored_ + offset;
  if (!same(want, xy)) t.setLocalPosition({want.x, want.y, local.z});
  synced_ = want;
}

Vec2 RectTransform::anchoredPosition() {
  UiFrame pf = parentFrame(*this);
  reconcile(anchorOffset(pf.size, pf.pivot));
  return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  UiFrame pf = parentFrame(*this);
  anchored_ = p;
  Vec2 want = p + anchorOffset(pf.size, pf.pivot);
  Vec3 local = transform().localPosition();
  transform().setLocalPosition({want.x, want.y, local.z});
  // Recorded here so that the next reconcile does not take this write for an outside move.
  synced_ = want;
}

Vec2 RectTransform::size() const {
  return frameOf(gameObject(), uiScreenSize(engine())).size;
}

UiRect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot * s, (Vec2(1, 1) - pivot) * s};
}

void RectTransform::describe(ComponentBuilder<RectTransform>& b) {
  b.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchored_)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("syncedLocal", &RectTransform::synced_);
}

SK_REGISTER_COMPONENT(RectTransform)

}  // namespace sk
