// Platform-internal: the GL half of the renderer (render targets, shadow map, submission,
// post-processing). Only renderer.cpp and renderer_gl.cpp see it.
#pragma once

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace sk {
class Scene;
class Camera;
namespace render {

struct GpuState;

struct Gpu {
  explicit Gpu(Renderer& r);
  ~Gpu();
  bool init();
  void shutdown();
  void sweep();
  void beginFrame(Scene& s, Camera* main);
  void endFrame();
  void drawCamera(Camera& cam, const Mat4& view, const Mat4& proj, Vec3 camPos);

  Renderer& r;
  std::unique_ptr<GpuState> st;
};

}  // namespace render
}  // namespace sk
