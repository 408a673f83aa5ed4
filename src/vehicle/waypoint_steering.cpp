#include "vehicle/waypoint_steering.h"

#include <cmath>
#include <limits>

namespace game {

NearestNode findNearestNode(const std::vector<sk::Ref<sk::GameObject>>& nodes, sk::Vec3 p,
                            int distanceOffset) {
  NearestNode out;
  float best = std::numeric_limits<float>::infinity();
  const int count = static_cast<int>(nodes.size());
  for (int i = 0; i < count; ++i) {
    // A missing node is a scene fault: the step stops here.
    float d = glm::length(nodes[i]->transform().position() - p);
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
