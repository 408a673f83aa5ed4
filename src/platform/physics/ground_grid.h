// The triangles of a static mesh binned in a grid over the mesh's own x-z plane, for the short
// suspension rays of the wheels. A field of cars spread along a track walks a different part of
// the mesh's tree for every car, and the nodes of those walks do not stay in cache from one step
// to the next; a grid cell is one lookup. Platform-internal.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sk {

class GroundGrid {
 public:
  // A triangle as the ray test wants it: a corner and the two edges from it.
  struct Triangle {
    float v0[3], e1[3], e2[3];
  };

  // Bins the triangles (xyz per vertex, three indices per triangle, all in range). Leaves the
  // grid empty, and the caller on the mesh's tree, when the mesh does not suit one: too many
  // triangles spanning most of it, nothing finite.
  void build(const float* vertices, const int* indices, int triangleCount);
  void clear();
  bool empty() const { return cellStart_.empty(); }

  // Calls visit(triangle) for every triangle that meets [x0, x1] x [z0, z1] in the x-z plane
  // (local coordinates), and a few more, some of them more than once; false, without a call,
  // when the box spans more cells than a short ray should (the caller then walks the tree).
  template <class Visit>
  bool forEachNear(float x0, float z0, float x1, float z1, Visit&& visit) const {
    if (empty()) return false;
    float fx0 = (x0 - originX_) * invCell_, fx1 = (x1 - originX_) * invCell_;
    float fz0 = (z0 - originZ_) * invCell_, fz1 = (z1 - originZ_) * invCell_;
    if (!(fx0 <= fx1 && fz0 <= fz1)) return false;  // also not finite
    // Off the grid: the grid holds the bounds of every triangle.
    if (fx1 < 0 || fz1 < 0 || fx0 >= static_cast<float>(nx_) || fz0 >= static_cast<float>(nz_))
      return true;
    int cx0 = clampCell(fx0, nx_), cx1 = clampCell(fx1, nx_);
    int cz0 = clampCell(fz0, nz_), cz1 = clampCell(fz1, nz_);
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMaxQueryCells) return false;
    for (uint32_t t : large_) visit(triangles_[t]);
    for (int z = cz0; z <= cz1; ++z) {
      const uint32_t* row = cellStart_.data() + static_cast<size_t>(z) * nx_;
      for (uint32_t i = row[cx0], end = row[cx1 + 1]; i < end; ++i) visit(triangles_[refs_[i]]);
    }
    return true;
  }

  const Triangle& triangle(size_t i) const { return triangles_[i]; }
  size_t cellCount() const { return static_cast<size_t>(nx_) * nz_; }
  size_t largeCount() const { return large_.size(); }
  size_t refCount() const { return refs_.size(); }

 private:
  static constexpr int kMaxQueryCells = 16;

  static int clampCell(float f, int n) {
    if (f <= 0) return 0;
    int c = static_cast<int>(f);
    return c < n ? c : n - 1;
  }

  float originX_ = 0, originZ_ = 0, invCell_ = 1;
  int nx_ = 0, nz_ = 0;
  // Triangles of the cells in row order: those of cell c are refs_[cellStart_[c]] up to
  // refs_[cellStart_[c + 1]], so that a run of cells in one row is one run of refs.
  std::vector<uint32_t> cellStart_;
  std::vector<uint32_t> refs_;
  std::vector<uint32_t> large_;  // spanning many cells: near every box
  std::vector<Triangle> triangles_;
};

}  // namespace sk
