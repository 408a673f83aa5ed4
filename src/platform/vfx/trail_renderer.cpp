/*
 * Records the path of a moving object as a list of points, oldest first, while listed in the
 * scene's RenderWorld. Each update first drops expired points, even when not emitting, then may
 * add one at the object's current position.
 */
#include "platform/vfx/trail_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/render_world.h"

namespace sk {

void TrailRenderer::onEnable() {
  scene().system<RenderWorld>().trails.add(this);
}
void TrailRenderer::onDisable() {
  if (auto* w = scene().findSystem<RenderWorld>()) w->trails.remove(this);
}

double TrailRenderer::now() const {
  return gameObject().scene().time().time;
}

void TrailRenderer::onUpdate() {
  double t = now();
  // Points older than `time` fade out; they are dropped from the front.
  size_t dead = 0;
  while (dead < points_.size() && t - points_[dead].born >= time) ++dead;
  // Points are appended in order of birth, so the expired ones form a run at the front.
  if (dead) points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
  if (emitting) {
    Vec3 p = transform().position();
    // The first frame of emission after a pause adds a point whatever the distance, marked as a
    // break unless the trail is empty.
    bool gap = !wasEmitting_;
    float minD = std::max(0.0f, minVertexDistance);
    if (points_.empty() || gap || glm::length(p - points_.back().position) >= minD)
      points_.push_back({p, transform().up(), t, gap && !points_.empty()});
  }
  // Set last, since the gap test above needs the previous frame's value.
  wasEmitting_ = emitting;
}

void TrailRenderer::describe(ComponentBuilder<TrailRenderer>& b) {
  b.field("emitting", &TrailRenderer::emitting)
      .field("time", &TrailRenderer::time)
      .field("startWidth", &TrailRenderer::startWidth)
      .field("endWidth", &TrailRenderer::endWidth)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .field("startColor", &TrailRenderer::startColor)
      .field("endColor", &TrailRenderer::endColor)
      .field("alignment", &TrailRenderer::alignment)
      .field("material", &TrailRenderer::material);
}

SK_REGISTER_COMPONENT(TrailRenderer)

}  // namespace sk
