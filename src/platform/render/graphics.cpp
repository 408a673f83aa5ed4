#include "platform/render/graphics.h"

#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gpu_resources.h"

namespace sk {
namespace render {

std::vector<ImmediateDraw>& immediateDraws() {
  static std::vector<ImmediateDraw> d;
  return d;
}

namespace {
FrameRenderer* gActive = nullptr;
}
FrameRenderer* active() {
  return gActive;
}
void setActive(FrameRenderer* r) {
  gActive = r;
}

}  // namespace render

namespace graphics {
namespace {

std::unordered_map<std::string, std::shared_ptr<Texture>>& globals() {
  static std::unordered_map<std::string, std::shared_ptr<Texture>> g;
  return g;
}

// Nothing drains the queue without a renderer; keep it from growing without bound.
constexpr size_t kMaxQueued = 1 << 16;

}  // namespace

void drawMesh(const std::shared_ptr<MeshData>& mesh, const Mat4& matrix,
              const std::shared_ptr<Material>& material, int submesh) {
  if (!mesh || !material) return;
  if (submesh < 0 || submesh >= static_cast<int>(mesh->submeshes.size())) {
    logWarning("drawMesh: mesh '", mesh->name, "' has no submesh ", submesh);
    return;
  }
  auto& q = render::immediateDraws();
  if (q.size() >= kMaxQueued) return;
  q.push_back({mesh, matrix, material, submesh});
}

void drawMesh(const std::shared_ptr<MeshData>& mesh, Vec3 position, Quat rotation,
              const std::shared_ptr<Material>& material, int submesh) {
  Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  drawMesh(mesh, m, material, submesh);
}

size_t pendingDraws() {
  return render::immediateDraws().size();
}

void setGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
  if (t)
    globals()[name] = std::move(t);
  else
    globals().erase(name);
}

std::shared_ptr<Texture> globalTexture(const std::string& name) {
  auto it = globals().find(name);
  return it == globals().end() ? nullptr : it->second;
}

bool hasGpu() {
  return gpu::contextAlive();
}

bool drawsPictures() {
  const render::FrameRenderer* r = render::active();
  return !r || r->drawsPictures();
}

}  // namespace graphics
}  // namespace sk
