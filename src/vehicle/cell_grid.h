// A flat grid over x and z for nearest-thing searches along a track: every item (a node, a
// stretch of the centre line) is listed in each cell its box covers, and a search visits rings
// of cells outwards from a point's cell until nothing outside the rings can be nearer. Callers
// measure their own distances, so the answer is exactly their plain scan's.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.h"

namespace game {

class CellGrid {
 public:
  struct Box {
    sk::Vec2 lo, hi;  // x and z
  };
  // Lists the boxes; a box with a non-finite corner is left out (never nearer than anything).
  void build(const std::vector<Box>& boxes);
  bool empty() const { return nx_ == 0; }

  // Calls visit(item) for the items of ring after ring around p (an item may come more than
  // once) and stops once nearer(reach) says the best found is nearer than reach metres, which
  // no item outside the rings searched can be. False, visiting nothing, where a plain scan is
  // the better search: p not finite or far off the grid.
  template <class Visit, class Nearer>
  bool search(sk::Vec2 p, Visit&& visit, Nearer&& nearer) const;

 private:
  sk::Vec2 origin_{0, 0};
  float cell_ = 1;
  int nx_ = 0, nz_ = 0;
  std::vector<int> start_;  // per cell (x-major), its first entry in items_; one more at the end
  std::vector<int> items_;  // item indices, cell by cell, ascending within a cell
};

template <class Visit, class Nearer>
bool CellGrid::search(sk::Vec2 p, Visit&& visit, Nearer&& nearer) const {
  // Beyond this many cells off the grid a plain scan is cheaper than walking empty rings.
  constexpr int kMaxRingsOff = 4;
  if (nx_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  float fx = std::floor((p.x - origin_.x) / cell_), fz = std::floor((p.y - origin_.y) / cell_);
  if (fx < -kMaxRingsOff || fz < -kMaxRingsOff || fx >= nx_ + kMaxRingsOff ||
      fz >= nz_ + kMaxRingsOff)
    return false;
  const int cx = static_cast<int>(fx), cz = static_cast<int>(fz);
  auto cell = [&](int x, int z) {
    const size_t c = static_cast<size_t>(x * nz_ + z);
    for (int k = start_[c]; k < start_[c + 1]; ++k) visit(items_[static_cast<size_t>(k)]);
  };
  // Rings of cells at Chebyshev distance r from p's cell. Everything outside ring r is at least
  // r cells away across.
  const int lastRing = std::max({cx, nx_ - 1 - cx, cz, nz_ - 1 - cz});
  for (int r = 0; r <= lastRing; ++r) {
    const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, nx_ - 1);
    const int z0 = std::max(cz - r, 0), z1 = std::min(cz + r, nz_ - 1);
    if (x0 <= x1 && z0 <= z1) {
      for (int x = x0; x <= x1; ++x) {
        if (x == cx - r || x == cx + r) {
          for (int z = z0; z <= z1; ++z) cell(x, z);
        } else {
          if (cz - r >= 0 && cz - r < nz_) cell(x, cz - r);
          if (r > 0 && cz + r >= 0 && cz + r < nz_) cell(x, cz + r);
        }
      }
    }
    // A hair less than r cells: rounding may put a point just over a cell's edge.
    const float reach = (static_cast<float>(r) - 0.01f) * cell_;
    if (reach > 0 && nearer(reach)) break;
  }
  return true;
}

}  // namespace game
