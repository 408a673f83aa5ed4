// Draws a mesh at its object's placement, one material per submesh (the last material serves
// the submeshes beyond the list). sharedMaterial() gives the shared asset; material() gives this
// renderer its own copy the first time and returns that copy from then on.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace sk {

class MeshRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";

  AssetRef<MeshData> mesh;
  std::vector<AssetRef<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Level of detail this renderer stands for inside a LodGroup of a parent; -1 none.
  int lodLevel = -1;
  // Not drawn by a camera whose clearRadius its bounds come within (a car passing the lens).
  bool clearOfCamera = false;
  // Shares of the sun's light and of the sky's (its ambient light and reflections) that reach
  // it, 0..1: a moving object under a roof (a car in a tunnel) that takes no shadow is shaded
  // so. The material's emission is not.
  float sunLight = 1;
  float skyLight = 1;

  void onEnable() override;
  void onDisable() override;

  Material* sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material (made on first call).
  Material* material();
  // Own copies of every material.
  std::vector<Material*> ownMaterials();
  Material* materialFor(size_t submesh) const;

  static void describe(ComponentBuilder<MeshRenderer>& b);

  // Renderer caches: local bounds of the mesh version last seen.
  Vec3 boundsMin{0}, boundsMax{0};
  uint64_t boundsVersion = ~0ull;
  const MeshData* boundsMesh = nullptr;

 private:
  std::vector<char> ownCopy_;  // per material slot: already this renderer's own copy
};

// Chooses which child LOD renderers draw: level i from lodDistances[i-1] metres (times the
// quality's bias), never finer than the quality's maximum LOD level.
class LodGroup : public Component {
 public:
  static constexpr const char* kTypeName = "LodGroup";
  std::vector<float> lodDistances{30, 80};
  int forcedLevel = -1;
  static void describe(ComponentBuilder<LodGroup>& b);
};

}  // namespace sk
