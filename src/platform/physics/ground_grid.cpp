#include "platform/physics/ground_grid.h"

#include <algorithm>

namespace sk {
namespace {

// Cells per triangle, and in all: a road winding over a wide map leaves most cells empty.
constexpr size_t kCellsPerTriangle = 64;
constexpr size_t kMaxCells = size_t{1} << 20;
constexpr int kLargeCells = 64;   // a triangle over more cells is kept apart
constexpr size_t kMaxLarge = 32;  // more of those and the tree serves better

struct Flat {  // a triangle in the x-z plane, with its bounds widened by pad
  float x[3], z[3];
  float x0, z0, x1, z1;
  float pad;
};

// Whether the triangle may meet the cell [x0, x1] x [z0, z1]: separated along none of its
// edges' normals (the bounds were tested already). A triangle seen edge-on has no such axis.
bool meets(const Flat& t, float x0, float z0, float x1, float z1) {
  for (int k = 0; k < 3; ++k) {
    int a = k, b = (k + 1) % 3, c = (k + 2) % 3;
    float nx = t.z[a] - t.z[b], nz = t.x[b] - t.x[a];
    float length = std::fabs(nx) + std::fabs(nz);
    if (length < 1e-12f) continue;
    float edge = nx * t.x[a] + nz * t.z[a], third = nx * t.x[c] + nz * t.z[c];
    float lo = std::min(edge, third), hi = std::max(edge, third);
    // The cell's corners along the normal.
    float c0 = nx * x0 + nz * z0, c1 = nx * x1 + nz * z0, c2 = nx * x0 + nz * z1,
          c3 = nx * x1 + nz * z1;
    float pad = t.pad * length;
    if (std::max({c0, c1, c2, c3}) < lo - pad || std::min({c0, c1, c2, c3}) > hi + pad)
      return false;
  }
  return true;
}

}  // namespace

void GroundGrid::clear() {
  cellStart_.clear();
  refs_.clear();
  large_.clear();
  triangles_.clear();
  nx_ = nz_ = 0;
}

void GroundGrid::build(const float* vertices, const int* indices, int triangleCount) {
  clear();
  if (triangleCount <= 0) return;
  std::vector<Flat> flats(static_cast<size_t>(triangleCount));
  std::vector<float> extents;
  extents.reserve(flats.size());
  triangles_.resize(flats.size());
  float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (int t = 0; t < triangleCount; ++t) {
    const float* v[3];
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      v[k] = vertices + 3 * static_cast<size_t>(indices[3 * t + k]);
      finite = finite && std::isfinite(v[k][0]) && std::isfinite(v[k][1]) && std::isfinite(v[k][2]);
    }
    Flat& f = flats[t];
    if (!finite) {
      f.x0 = 1, f.x1 = 0;  // binned nowhere, never hit
      continue;
    }
    Triangle& tri = triangles_[t];
    for (int i = 0; i < 3; ++i) {
      tri.v0[i] = v[0][i];
      tri.e1[i] = v[1][i] - v[0][i];
      tri.e2[i] = v[2][i] - v[0][i];
    }
    for (int k = 0; k < 3; ++k) f.x[k] = v[k][0], f.z[k] = v[k][2];
    // A little wider than the triangle, so that a ray on its edge finds it in either cell.
    float reach = std::max({std::fabs(f.x[0]), std::fabs(f.x[1]), std::fabs(f.x[2]),
                            std::fabs(f.z[0]), std::fabs(f.z[1]), std::fabs(f.z[2])});
    f.pad = 1e-4f + 1e-6f * reach;
    f.x0 = std::min({f.x[0], f.x[1], f.x[2]}) - f.pad;
    f.x1 = std::max({f.x[0], f.x[1], f.x[2]}) + f.pad;
    f.z0 = std::min({f.z[0], f.z[1], f.z[2]}) - f.pad;
    f.z1 = std::max({f.z[0], f.z[1], f.z[2]}) + f.pad;
    extents.push_back(std::max(f.x1 - f.x0, f.z1 - f.z0));
    lo[0] = std::min(lo[0], f.x0), lo[1] = std::min(lo[1], f.z0);
    hi[0] = std::max(hi[0], f.x1), hi[1] = std::max(hi[1], f.z1);
  }
  if (extents.empty()) {
    clear();
    return;
  }
  const float width = hi[0] - lo[0], depth = hi[1] - lo[1];
  // Cells of half a typical triangle: a short ray then meets three or four triangles, and a
  // triangle lies in seven or eight cells. Within a bound on their number.
  std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
  float cell = std::max(extents[extents.size() / 2] / 2, std::max(width, depth) * 1e-4f);
  auto cellsFor = [&](float c) {
    return (static_cast<double>(width / c) + 1) * (static_cast<double>(depth / c) + 1);
  };
  const size_t maxCells =
      std::min(kMaxCells, std::max<size_t>(16384, kCellsPerTriangle * extents.size()));
  while (cellsFor(cell) > static_cast<double>(maxCells)) cell *= 1.5f;
  originX_ = lo[0];
  originZ_ = lo[1];
  invCell_ = 1 / cell;
  nx_ = std::max(1, static_cast<int>(width * invCell_) + 1);
  nz_ = std::max(1, static_cast<int>(depth * invCell_) + 1);

  // Two passes over the triangles: count per cell, then fill.
  auto bin = [&](int t, auto&& into) {
    const Flat& f = flats[t];
    if (!(f.x0 <= f.x1)) return;
    int cx0 = clampCell((f.x0 - originX_) * invCell_, nx_);
    int cx1 = clampCell((f.x1 - originX_) * invCell_, nx_);
    int cz0 = clampCell((f.z0 - originZ_) * invCell_, nz_);
    int cz1 = clampCell((f.z1 - originZ_) * invCell_, nz_);
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kLargeCells) {
      into(-1);
      return;
    }
    for (int z = cz0; z <= cz1; ++z)
      for (int x = cx0; x <= cx1; ++x) {
        float gx = originX_ + static_cast<float>(x) * cell,
              gz = originZ_ + static_cast<float>(z) * cell;
        if (meets(f, gx, gz, gx + cell, gz + cell)) into(z * nx_ + x);
      }
  };
  cellStart_.assign(cellCount() + 1, 0);
  for (int t = 0; t < triangleCount; ++t)
    bin(t, [&](int c) {
      if (c < 0)
        large_.push_back(static_cast<uint32_t>(t));
      else
        ++cellStart_[static_cast<size_t>(c) + 1];
    });
  if (large_.size() > kMaxLarge) {
    clear();
    return;
  }
  for (size_t c = 0; c < cellCount(); ++c) cellStart_[c + 1] += cellStart_[c];
  refs_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int t = 0; t < triangleCount; ++t)
    bin(t, [&](int c) {
      if (c >= 0) refs_[fill[static_cast<size_t>(c)]++] = static_cast<uint32_t>(t);
    });
}

}  // namespace sk
