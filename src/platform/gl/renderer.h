// Platform-internal: the renderer. Every frame it gathers the scene's renderers once, then for
// each camera culls them against the view, sorts the draws by queue, program, material and mesh
// (transparent ones back to front) and submits them; post-processing (bloom, temporal
// anti-aliasing) and the output pass follow. Without a GPU the cameras and their listeners still
// run; the draw lists, which nothing would draw, are only built when asked for (tests, benchmarks).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/frame_renderer.h"

namespace sk {

class MeshRenderer;
class Camera;
class Engine;

namespace render {

struct DrawItem {
  uint64_t key = 0;
  float distance = 0;
  int16_t depthStep = 0;  // opaque draws go front to back by these steps
  const std::shared_ptr<MeshData>* mesh = nullptr;
  Material* material = nullptr;
  uint32_t matrix = 0;  // index into the frame's matrices
  uint16_t submesh = 0;
  uint8_t receiveShadows = 1;
  uint8_t instancing = 0;
  uint16_t light = 0xffff;  // the renderer's sun (high byte) and sky (low byte) shares: all
};

struct SceneObject {
  MeshRenderer* renderer;
  uint32_t matrix;
  Vec3 boundsMin, boundsMax;  // world space
};

struct Gpu;

class Renderer : public FrameRenderer {
 public:
  // gpu: a GL context is current and stays so until shutdown(). The engine's quality, sky and
  // immediate draws are what its frames use.
  Renderer(Engine& engine, bool gpu);
  ~Renderer() override;
  bool hasGpu() const { return gpu_ != nullptr; }
  Engine& engine() const { return engine_; }
  void shutdown();

  void renderScene(Scene& s) override;
  void renderCamera(Camera& c) override;
  const FrameStats& stats() const override { return stats_; }
  bool drawsPictures() const override { return gpu_ || listsWithoutGpu_; }
  // Drops GPU copies of meshes that went away (after a scene change).
  void sweep();

  // The view's draws as last gathered (tests and benchmarks).
  const std::vector<DrawItem>& lastDraws() const { return items_; }
  // Without a GPU: gather, cull and sort every frame anyway, for the statistics.
  void setDrawListsWithoutGpu(bool on) { listsWithoutGpu_ = on; }

 private:
  friend struct Gpu;
  void gather(Scene& s);
  void collect(Camera& cam, const Mat4& viewProj, Vec3 camPos);
  void drawCamera(Camera& cam);

  Engine& engine_;
  std::unique_ptr<Gpu> gpu_;
  FrameStats stats_;
  Scene* gathered_ = nullptr;
  uint64_t gatheredFrame_ = ~0ull;
  std::vector<SceneObject> objects_;
  std::vector<Mat4> matrices_;
  std::vector<DrawItem> items_;
  std::vector<Camera*> cameras_;
  std::vector<Ref<Camera>> cameraRefs_;
  bool listsWithoutGpu_ = false;
  int depth_ = 0;  // nesting of renderCamera (render-now inside a listener)
};

}  // namespace render
}  // namespace sk
