#include "platform/render/graphics.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gpu_resources.h"

namespace sk {
namespace render {
namespace {

// One frame's draws at most; a component drawing in a loop cannot grow it without bound.
constexpr size_t kMaxQueued = 1 << 16;

struct ImmediateQueue {
  std::vector<ImmediateDraw> draws;
  uint64_t frame = 0;  // the engine frame the draws are for
};

// Draws are for the frame that queues them, or for the next one when queued between frames.
// A frame that no renderer drew (no device, or one without a renderer) leaves its draws to be
// read until the next frame begins, which drops them.
ImmediateQueue& queueOf(Engine& engine) {
  auto& q = engine.owned<ImmediateQueue>();
  if (q.frame < engine.time().frameCount) q.draws.clear();
  return q;
}

void queue(Engine& engine, ImmediateDraw draw) {
  ImmediateQueue& q = queueOf(engine);
  uint64_t frame = engine.time().frameCount + (engine.inFrame() ? 0 : 1);
  if (q.frame != frame) {
    q.draws.clear();
    q.frame = frame;
  }
  if (q.draws.size() < kMaxQueued) q.draws.push_back(std::move(draw));
}

}  // namespace

std::vector<ImmediateDraw>& immediateDraws(Engine& engine) {
  return queueOf(engine).draws;
}

FrameRenderer* active(Engine& engine) {
  return engine.service<FrameRenderer>();
}

}  // namespace render

namespace graphics {
namespace {

struct GlobalTextures {
  std::unordered_map<std::string, std::shared_ptr<Texture>> byName;
};

std::unordered_map<std::string, std::shared_ptr<Texture>>& globals(Engine& engine) {
  return engine.owned<GlobalTextures>().byName;
}

}  // namespace

void drawMesh(Engine& engine, const std::shared_ptr<MeshData>& mesh, const Mat4& matrix,
              const std::shared_ptr<Material>& material, int submesh) {
  if (!mesh || !material) return;
  if (submesh < 0 || submesh >= static_cast<int>(mesh->submeshes.size())) {
    logWarning("drawMesh: mesh '", mesh->name, "' has no submesh ", submesh);
    return;
  }
  render::queue(engine, {mesh, matrix, material, submesh});
}

void drawMesh(Engine& engine, const std::shared_ptr<MeshData>& mesh, Vec3 position, Quat rotation,
              const std::shared_ptr<Material>& material, int submesh) {
  Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  drawMesh(engine, mesh, m, material, submesh);
}

size_t pendingDraws(Engine& engine) {
  return render::immediateDraws(engine).size();
}

void setGlobalTexture(Engine& engine, const std::string& name, std::shared_ptr<Texture> t) {
  if (t)
    globals(engine)[name] = std::move(t);
  else
    globals(engine).erase(name);
}

std::shared_ptr<Texture> globalTexture(Engine& engine, const std::string& name) {
  auto& g = globals(engine);
  auto it = g.find(name);
  return it == g.end() ? nullptr : it->second;
}

bool hasGpu() {
  return gpu::contextAlive();
}

bool drawsPictures(Engine& engine) {
  const render::FrameRenderer* r = render::active(engine);
  return !r || r->drawsPictures();
}

}  // namespace graphics
}  // namespace sk
