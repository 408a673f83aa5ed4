/*
 * Enabled renderers enter the scene's RenderWorld list and leave it when disabled. Materials start
 * out shared; asking for an own one replaces the slot with a copy, and ownCopy_ remembers which
 * slots were replaced, so later calls return the same copy. Putting a shared material back in the
 * first slot clears its mark.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace sk {

void MeshRenderer::onEnable() {
  scene().system<RenderWorld>().renderers.add(this);
}
void MeshRenderer::onDisable() {
  // The lookup can give nullptr; then there is no list to leave.
  if (auto* w = scene().findSystem<RenderWorld>()) w->renderers.remove(this);
}

Material* MeshRenderer::sharedMaterial() const {
  return materials.empty() ? nullptr : materials[0].get();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.emplace_back();
  materials[0] = AssetRef<Material>(std::move(m));
  // Without this, material() would hand out the new shared asset itself, and edits would reach its
  // other users.
  if (!ownCopy_.empty()) ownCopy_[0] = 0;
}

Material* MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back(std::make_shared<Material>());
  // The list is public and may have grown since the last call; new slots start unmarked.
  if (ownCopy_.size() < materials.size()) ownCopy_.resize(materials.size(), 0);
  // A copy made by instantiation is still shared with the original: copy on first ask here.
  if (!ownCopy_[0] && materials[0]) {
    auto copy = std::make_shared<Material>(*materials[0].ptr);
    copy->name = materials[0]->name + " (Instance)";
    materials[0] = AssetRef<Material>(copy);
    ownCopy_[0] = 1;
  }
  return materials[0].get();
}

std::vector<Material*> MeshRenderer::ownMaterials() {
  if (ownCopy_.size() < materials.size()) ownCopy_.resize(materials.size(), 0);
  std::vector<Material*> out;
  for (size_t i = 0; i < materials.size(); ++i) {
    if (!ownCopy_[i] && materials[i]) {
      auto copy = std::make_shared<Material>(*materials[i].ptr);
      copy->name = materials[i]->name + " (Instance)";
      materials[i] = AssetRef<Material>(copy);
      ownCopy_[i] = 1;
    }
    // An empty slot still gets an entry, so indices match the material slots.
    out.push_back(materials[i].get());
  }
  return out;
}

Material* MeshRenderer::materialFor(size_t submesh) const {
  if (materials.empty()) return nullptr;
  // With 2 materials, submesh 5 uses min(5, 1) = 1. The empty check comes first because size() - 1
  // would wrap around at 0.
  return materials[std::min(submesh, materials.size() - 1)].get();
}

void MeshRenderer::describe(ComponentBuilder<MeshRenderer>& b) {
  b.field("mesh", &MeshRenderer::mesh)
      .field("materials", &MeshRenderer::materials)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .field("lodLevel", &MeshRenderer::lodLevel)
      .field("sunLight", &MeshRenderer::sunLight)
      .field("skyLight", &MeshRenderer::skyLight);
}

void LodGroup::describe(ComponentBuilder<LodGroup>& b) {
  b.field("lodDistances", &LodGroup::lodDistances).field("forcedLevel", &LodGroup::forcedLevel);
}

SK_REGISTER_COMPONENT(MeshRenderer)
SK_REGISTER_COMPONENT(LodGroup)

}  // namespace sk
