// Triangle mesh data on the CPU: what the renderer uploads and what static colliders are built
// from. Asset kind "mesh".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace sk {

class MeshData : public Asset {
 public:
  static constexpr const char* kAssetKind = "mesh";

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty: computed flat by the renderer
  std::vector<Vec2> uvs;      // empty: all zero
  std::vector<Color> colors;  // empty: white
  // One index list (triangles) per submesh; each submesh takes one material.
  std::vector<std::vector<uint32_t>> submeshes;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const;
  // Indices within range, attribute arrays empty or as long as positions.
  bool valid() const;
  // Smooth normals from the triangles (area weighted).
  void computeNormals();
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  // Changed whenever the data is edited, so that GPU copies know to upload again.
  uint64_t version = 0;
};

}  // namespace sk
