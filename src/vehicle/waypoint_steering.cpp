/*
 * Finds the node nearest to a point, picks the node to steer for ahead of it, and turns a target's
 * position into a steering value. Positions are computed first and searched by index, so the same
 * index serves both the position and the node list.
 */
#include "vehicle/waypoint_steering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vehicle/node_grid.h"

namespace game {

void placeNodes(const std::vector<sk::Ref<sk::GameObject>>& nodes, std::vector<sk::Vec3>& out) {
  out.resize(nodes.size());
  // Nodes usually share one parent: it is placed in the world once, not once per node.
  const sk::Transform* parent = nullptr;
  sk::Mat4 parentToWorld(1);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const sk::Transform& t = nodes[i]->transform();
    sk::Vec3 world = t.localPosition();
    if (const sk::Transform* pt = t.parent()) {
      // Only the last parent's matrix is kept, so nodes that alternate between parents recompute
      // it at each change.
      if (pt != parent) parent = pt, parentToWorld = pt->localToWorldMatrix();
      world = sk::Vec3(parentToWorld * sk::Vec4(world, 1));
    }
    out[i] = world;
  }
}

NearestNode nodeAndTarget(int nearest, const std::vector<sk::Ref<sk::GameObject>>& nodes,
                          int distanceOffset) {
  NearestNode out;
  const int count = static_cast<int>(nodes.size());
  if (nearest < 0 || nearest >= count) return out;
  // With 10 nodes, nearest 8 and offset 3, 11 is past the end and the target is node 1. A list of
  // one node has no node 1, so its target is null.
  int t = nearest + distanceOffset < count ? nearest + distanceOffset : 1;
  out.index = nearest;
  out.target = t < count ? nodes[t].get() : nullptr;
  return out;
}

NearestNode findNearestNode(const std::vector<sk::Ref<sk::GameObject>>& nodes, sk::Vec3 p,
                            int distanceOffset) {
  std::vector<sk::Vec3> positions;
  placeNodes(nodes, positions);
  return nodeAndTarget(nearestByScan(positions, p), nodes, distanceOffset);
}

float steerTowards(const sk::Transform& car, sk::Vec3 target, float gain) {
  sk::Vec3 v = car.inverseTransformPoint(target);
  // Written as a negation so that a NaN length also returns 0.
  float len = glm::length(v);
  // A target at the car's own position has no direction: hold the wheel straight.
  if (!(len > 1e-6f)) return 0.0f;
  sk::Vec3 u = v / len;
  // A target at (3, 0, 4) in the car's frame with gain 2 gives 0.6 * 2 = 1.2.
  return u.x / glm::length(u) * gain;
}

}  // namespace game
