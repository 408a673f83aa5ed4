// Checks shared by the mesh generator tests.
#pragma once

#include <cstddef>

#include "platform/core/mesh_data.h"

namespace sk::test {

// Triangles that wind away from their corners' normals (the renderer culls them), and all.
inline size_t wrongWindings(const MeshData& m, size_t& total) {
  size_t wrong = 0;
  total = 0;
  for (auto& sub : m.submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3, ++total) {
      auto& P = m.positions;
      Vec3 f = glm::cross(P[sub[i + 1]] - P[sub[i]], P[sub[i + 2]] - P[sub[i]]);
      Vec3 n = m.normals[sub[i]] + m.normals[sub[i + 1]] + m.normals[sub[i + 2]];
      wrong += glm::dot(f, n) < 0;
    }
  return wrong;
}

}  // namespace sk::test
