/*
 * Counts, checks and measures triangle mesh data, and derives smooth vertex normals from it.
 */
#include "platform/core/mesh_data.h"

#include <limits>

namespace sk {

size_t MeshData::triangleCount() const {
  size_t n = 0;
  // Whole triangles only: a list of 7 indices counts as 2.
  for (auto& s : submeshes) n += s.size() / 3;
  return n;
}

bool MeshData::valid() const {
  size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return false;
  if (!uvs.empty() && uvs.size() != n) return false;
  if (!colors.empty() && colors.size() != n) return false;
  for (auto& s : submeshes) {
    if (s.size() % 3 != 0) return false;
    for (uint32_t i : s)
      if (i >= n) return false;
  }
  return true;
}

void MeshData::computeNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (auto& s : submeshes)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      uint32_t a = s[t], b = s[t + 1], c = s[t + 2];
      // Triangles with an index out of range are skipped, so this also runs on data that valid()
      // rejects.
      if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
      // Left unnormalized, the cross product is twice the triangle's area long, which gives the
      // weighting: legs of 2 and 3 at a right angle add a vector of length 6.
      Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  for (auto& n : normals) {
    float l = glm::length(n);
    // Vertices without a triangle, or whose normals cancel out, point up instead of dividing by
    // zero.
    n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
  }
  ++version;
}

Vec3 MeshData::boundsMin() const {
  if (positions.empty()) return Vec3(0);
  Vec3 m(std::numeric_limits<float>::max());
  for (auto& p : positions) m = glm::min(m, p);
  return m;
}

Vec3 MeshData::boundsMax() const {
  if (positions.empty()) return Vec3(0);
  // lowest(), not min(): min() is the smallest positive float and would win over all-negative
  // positions.
  Vec3 m(std::numeric_limits<float>::lowest());
  for (auto& p : positions) m = glm::max(m, p);
  return m;
}

}  // namespace sk
