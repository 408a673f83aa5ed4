// Platform-internal: the renderer that the window device runs, as seen by components (render
// now) and by the device. Headless the same interface culls and sorts without drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/render/material.h"

namespace sk {

class Camera;
class Engine;
class Scene;

namespace render {

struct ImmediateDraw {
  std::shared_ptr<MeshData> mesh;
  Mat4 matrix;
  std::shared_ptr<Material> material;
  int submesh = 0;
};
// What graphics::drawMesh queued for the engine's current frame (earlier frames' draws dropped).
std::vector<ImmediateDraw>& immediateDraws(Engine& engine);

struct FrameStats {
  size_t drawCalls = 0;
  size_t instancedDraws = 0;
  size_t visibleRenderers = 0;
  size_t culledRenderers = 0;
  size_t stateChanges = 0;  // program or material switches
  size_t cameras = 0;
  size_t triangles = 0;
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Every enabled camera of the scene in depth order, then the immediate draws are dropped.
  virtual void renderScene(Scene& s) = 0;
  // One camera, now, listeners included.
  virtual void renderCamera(Camera& c) = 0;
  virtual const FrameStats& stats() const = 0;
  // Whether this frame's cameras end in a picture or a draw list that someone reads.
  virtual bool drawsPictures() const { return true; }
};

// The renderer the engine's window device runs (a service of the engine); nullptr without one.
FrameRenderer* active(Engine& engine);

}  // namespace render
}  // namespace sk
