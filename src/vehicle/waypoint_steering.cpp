#include "vehicle/waypoint_steering.h"

#include <cmath>
#include <limits>

namespace game {

NearestNode findNearestNode(const std::vector<sk::Ref<sk::GameObject>>& nodes, sk::Vec3 p,
                            int distanceOffset) {
  NearestNode out;
  float best = std::numeric_limits<float>::infinity();
  const int count = static_cast<int>(nodes.size());
  // Every car searches every node every step: the nodes' common parent is placed in the world
  // once per search instead of once per node.
  const sk::Transform* parent = nullptr;
  sk::Mat4 parentToWorld(1);
  for (int i = 0; i < count; ++i) {
    // A missing node is a scene fault: the step stops here.
    const sk::Transform& t = nodes[i]->transform();
    sk::Vec3 world = t.localPosition();
    if (const sk::Transform* pt = t.parent()) {
      if (pt != parent) parent = pt, parentToWorld = pt->localToWorldMatrix();
      world = sk::Vec3(parentToWorld * sk::Vec4(world, 1));
    }
    float d = glm::length(world - p);
    if (d < best) {
      int t = i + distanceOffset < count ? i + distanceOffset : 1;
      out.target = t < count ? nodes[t].get() : nullptr;
      out.index = i;
      best = d;
    }
  }
  return out;
}

float steerTowards(const sk::Transform& car, sk::Vec3 target, float gain) {
  sk::Vec3 v = car.inverseTransformPoint(target);
  float len = glm::length(v);
  // A target at the car's own position has no direction: hold the wheel straight.
  if (!(len > 1e-6f)) return 0.0f;
  sk::Vec3 u = v / len;
  return u.x / glm::length(u) * gain;
}

}  // namespace game
