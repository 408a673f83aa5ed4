// Immediate drawing for the current frame and global shader textures, each an engine's own.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace sk {
class Engine;
}

namespace sk::graphics {

// Draws mesh's submesh with material in every camera of this frame (not the next one). Draws
// of one mesh, submesh and material go out as one instanced draw when the material allows.
void drawMesh(Engine& engine, const std::shared_ptr<MeshData>& mesh, const Mat4& matrix,
              const std::shared_ptr<Material>& material, int submesh = 0);
void drawMesh(Engine& engine, const std::shared_ptr<MeshData>& mesh, Vec3 position, Quat rotation,
              const std::shared_ptr<Material>& material, int submesh = 0);
// Draws queued for this frame so far.
size_t pendingDraws(Engine& engine);

// Textures every shader can sample by name (the reflective shader's reflection, ...).
void setGlobalTexture(Engine& engine, const std::string& name, std::shared_ptr<Texture> t);
std::shared_ptr<Texture> globalTexture(Engine& engine, const std::string& name);

// Whether a GPU is drawing (false headless).
bool hasGpu();
// Whether anything looks at what the cameras see this frame: false in a headless run, whose
// renderer neither draws nor lists draws, so work that only feeds the picture (posing meshes,
// blur copies) can wait. True without any renderer, where the queued draws are all there is.
bool drawsPictures(Engine& engine);

}  // namespace sk::graphics
