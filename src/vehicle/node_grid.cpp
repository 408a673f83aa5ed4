#include "vehicle/node_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

bool finite(sk::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float squaredDistance(sk::Vec3 a, sk::Vec3 b) {
  sk::Vec3 v = a - b;
  return glm::dot(v, v);
}

constexpr int kMaxCellsPerSide = 256;
// Beyond this many cells off the grid a plain scan is cheaper than walking empty rings.
constexpr int kMaxRingsOff = 4;

}  // namespace

int nearestByScan(const std::vector<sk::Vec3>& positions, sk::Vec3 p) {
  float best = std::numeric_limits<float>::infinity();
  int nearest = -1;
  const int n = static_cast<int>(positions.size());
  for (int i = 0; i < n; ++i) {
    float d = squaredDistance(positions[i], p);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

void NodeGrid::build(const std::vector<sk::Vec3>& positions) {
  nx_ = nz_ = 0;
  start_.clear();
  items_.clear();
  sk::Vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
  int count = 0;
  for (const sk::Vec3& v : positions) {
    if (!finite(v)) continue;  // never nearer than anything: the scan skips them too
    lo = glm::min(lo, sk::Vec2(v.x, v.z));
    hi = glm::max(hi, sk::Vec2(v.x, v.z));
    ++count;
  }
  if (count == 0) return;
  sk::Vec2 extent = hi - lo;
  // About one cell per node over the track's square: a few nodes in each cell along the road.
  float side = std::max(extent.x, extent.y);
  cell_ = std::max(side / std::sqrt(static_cast<float>(count)), 1e-3f);
  cell_ = std::max(cell_, side / kMaxCellsPerSide);
  origin_ = lo;
  nx_ = std::min(kMaxCellsPerSide, static_cast<int>(extent.x / cell_) + 1);
  nz_ = std::min(kMaxCellsPerSide, static_cast<int>(extent.y / cell_) + 1);
  auto cellOf = [&](const sk::Vec3& v) {
    int x = std::clamp(static_cast<int>((v.x - origin_.x) / cell_), 0, nx_ - 1);
    int z = std::clamp(static_cast<int>((v.z - origin_.y) / cell_), 0, nz_ - 1);
    return x * nz_ + z;
  };
  start_.assign(static_cast<size_t>(nx_ * nz_ + 1), 0);
  for (const sk::Vec3& v : positions)
    if (finite(v)) ++start_[static_cast<size_t>(cellOf(v)) + 1];
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(static_cast<size_t>(count));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int i = 0; i < static_cast<int>(positions.size()); ++i)
    if (finite(positions[static_cast<size_t>(i)]))
      items_[static_cast<size_t>(
          fill[static_cast<size_t>(cellOf(positions[static_cast<size_t>(i)]))]++)] = i;
}

int NodeGrid::nearest(const std::vector<sk::Vec3>& positions, sk::Vec3 p) const {
  if (nx_ == 0) return -1;
  if (!finite(p)) return nearestByScan(positions, p);
  // The car's cell, which may lie off the grid.
  float fx = std::floor((p.x - origin_.x) / cell_), fz = std::floor((p.z - origin_.y) / cell_);
  if (fx < -kMaxRingsOff || fz < -kMaxRingsOff || fx >= nx_ + kMaxRingsOff ||
      fz >= nz_ + kMaxRingsOff)
    return nearestByScan(positions, p);
  const int cx = static_cast<int>(fx), cz = static_cast<int>(fz);
  float best = std::numeric_limits<float>::infinity();
  int bestIndex = -1;
  auto visit = [&](int x, int z) {
    const int c = x * nz_ + z;
    for (int k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k) {
      int i = items_[static_cast<size_t>(k)];
      float d = squaredDistance(positions[static_cast<size_t>(i)], p);
      if (d < best || (d == best && i < bestIndex)) {
        best = d;
        bestIndex = i;
      }
    }
  };
  // Rings of cells at Chebyshev distance r from the car's cell. Everything outside ring r is at
  // least r cells away across, so a node found nearer than that ends the search.
  const int lastRing = std::max({cx, nx_ - 1 - cx, cz, nz_ - 1 - cz});
  for (int r = 0; r <= lastRing; ++r) {
    const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, nx_ - 1);
    const int z0 = std::max(cz - r, 0), z1 = std::min(cz + r, nz_ - 1);
    if (x0 <= x1 && z0 <= z1) {
      for (int x = x0; x <= x1; ++x) {
        if (x == cx - r || x == cx + r) {
          for (int z = z0; z <= z1; ++z) visit(x, z);
        } else {
          if (cz - r >= 0 && cz - r < nz_) visit(x, cz - r);
          if (r > 0 && cz + r >= 0 && cz + r < nz_) visit(x, cz + r);
        }
      }
    }
    // A hair less than r cells: rounding may put a node just over a cell's edge.
    const float reach = (static_cast<float>(r) - 0.01f) * cell_;
    if (bestIndex >= 0 && reach > 0 && best < reach * reach) break;
  }
  return bestIndex;
}

}  // namespace game
