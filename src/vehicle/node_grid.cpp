/*
 * Finds the nearest node through a flat grid, or by measuring them all when the grid cannot
 * answer. The grid only chooses candidates by x and z; distances are compared squared and in 3D.
 */
#include "vehicle/node_grid.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

float squaredDistance(sk::Vec3 a, sk::Vec3 b) {
  sk::Vec3 v = a - b;
  return glm::dot(v, v);
}

}  // namespace

int nearestByScan(const std::vector<sk::Vec3>& positions, sk::Vec3 p) {
  float best = std::numeric_limits<float>::infinity();
  int nearest = -1;
  const int n = static_cast<int>(positions.size());
  for (int i = 0; i < n; ++i) {
    float d = squaredDistance(positions[i], p);
    // A NaN distance fails this test, so such a node is never chosen.
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

void NodeGrid::build(const std::vector<sk::Vec3>& positions) {
  std::vector<CellGrid::Box> boxes;
  boxes.reserve(positions.size());
  // A node that is not finite is left out of the grid: the scan never takes it either.
  const sk::Vec2 none(std::numeric_limits<float>::quiet_NaN());
  for (const sk::Vec3& v : positions) {
    bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    sk::Vec2 at = finite ? sk::Vec2(v.x, v.z) : none;
    // Left-out nodes still get a box, so that box i remains position i.
    boxes.push_back({at, at});
  }
  grid_.build(boxes);
}

int NodeGrid::nearest(const std::vector<sk::Vec3>& positions, sk::Vec3 p) const {
  if (grid_.empty()) return -1;
  float best = std::numeric_limits<float>::infinity();
  int bestIndex = -1;
  auto visit = [&](int i) {
    float d = squaredDistance(positions[static_cast<size_t>(i)], p);
    // The grid need not visit in index order, so ties compare indices.
    if (d < best || (d == best && i < bestIndex)) {
      best = d;
      bestIndex = i;
    }
  };
  // Strictly less, since a node at exactly reach could still tie with a lower index.
  auto nearer = [&](float reach) { return bestIndex >= 0 && best < reach * reach; };
  if (!std::isfinite(p.y) || !grid_.search(sk::Vec2(p.x, p.z), visit, nearer))
    return nearestByScan(positions, p);
  return bestIndex;
}

}  // namespace game
