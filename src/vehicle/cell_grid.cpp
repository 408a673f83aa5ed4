/*
 * Sorts boxes into square cells held in two flat arrays, in the way of a counting sort: count the
 * entries per cell, turn the counts into offsets, then write the item indices. A rebuild discards
 * the old grid, and with no finite box nx_ stays 0, which makes search return false.
 */
#include "vehicle/cell_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr int kMaxCellsPerSide = 256;

bool finite(const CellGrid::Box& b) {
  return std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.hi.x) &&
         std::isfinite(b.hi.y);
}

}  // namespace

void CellGrid::build(const std::vector<Box>& boxes) {
  nx_ = nz_ = 0;
  start_.clear();
  items_.clear();
  sk::Vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
  int count = 0;
  for (const Box& b : boxes) {
    if (!finite(b)) continue;
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
    ++count;
  }
  if (count == 0) return;
  sk::Vec2 extent = hi - lo;
  // About one cell per item over the track's square: a few items in each cell along the road.
  float side = std::max(extent.x, extent.y);
  // 100 boxes over a 400 m side give 40 m cells; the lower bound keeps the size above zero when
  // all boxes share one point.
  cell_ = std::max(side / std::sqrt(static_cast<float>(count)), 1e-3f);
  cell_ = std::max(cell_, side / kMaxCellsPerSide);
  origin_ = lo;
  // The extra cell takes in the far edge: 400 / 40 is 10, so there are 11 columns.
  nx_ = std::min(kMaxCellsPerSide, static_cast<int>(extent.x / cell_) + 1);
  nz_ = std::min(kMaxCellsPerSide, static_cast<int>(extent.y / cell_) + 1);
  auto column = [&](float x) {
    return std::clamp(static_cast<int>((x - origin_.x) / cell_), 0, nx_ - 1);
  };
  auto row = [&](float z) {
    return std::clamp(static_cast<int>((z - origin_.y) / cell_), 0, nz_ - 1);
  };
  // Two passes over the covered cells: count, then fill.
  start_.assign(static_cast<size_t>(nx_ * nz_ + 1), 0);
  auto eachCell = [&](const Box& b, auto&& fn) {
    for (int x = column(b.lo.x); x <= column(b.hi.x); ++x)
      for (int z = row(b.lo.y); z <= row(b.hi.y); ++z) fn(static_cast<size_t>(x * nz_ + z));
  };
  for (const Box& b : boxes)
    if (finite(b)) eachCell(b, [&](size_t c) { ++start_[c + 1]; });
  // Counts were stored one slot late, so the running sum yields each cell's start: counts 2, 0, 3
  // become 0, 2, 2, 5.
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(static_cast<size_t>(start_.back()));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    const Box& b = boxes[static_cast<size_t>(i)];
    if (finite(b)) eachCell(b, [&](size_t c) { items_[static_cast<size_t>(fill[c]++)] = i; });
  }
}

}  // namespace game
