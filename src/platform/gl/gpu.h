// Platform-internal: the GL half of the renderer (render targets, shadow map, submission,
// post-processing). Only the files of this module see it.
#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/gl/renderer.h"

namespace sk {
class Scene;
class Camera;
class Material;
class MeshRenderer;
class PostProcessLayer;
class RenderTexture;
namespace gl {
struct Program;
struct GpuMesh;
}  // namespace gl
namespace render {

struct GpuState;
struct SceneTarget;
struct CameraState;

// What the passes of one camera's frame share.
struct CameraPass {
  CameraPass(Camera& c, Scene& s) : cam(c), scene(s) {}
  Camera& cam;
  Scene& scene;
  RenderTexture* rt = nullptr;  // nullptr: the screen
  PostProcessLayer* layer = nullptr;
  std::shared_ptr<CameraState> history;  // TAA only
  SceneTarget* target = nullptr;
  Material* sky = nullptr;
  Mat4 view{1}, proj{1}, viewProj{1}, unjittered{1};
  Vec3 camPos{0};
  int w = 0, h = 0, samples = 0;
  // The pixels drawn (x, y, width, height): the shown part of the picture (Camera::shownRect).
  int shown[4] = {0, 0, 0, 0};
  bool scissored = false;  // shown is less than the whole picture
  bool hdr = false, taa = false;
  bool displayOut = false;   // the shaders write display colours: no post-processing follows
  bool direct = false;       // drawn into the window itself, no target in between
  bool fxaa = false;         // edges smoothed on the way to the screen
  bool intoTexture = false;  // drawn straight into its render texture (direct too)
  bool reflection = false;   // a mirror's or a cube probe's camera: lit at the vertices
  bool tonemap = false;      // display colours tone-mapped (an HDR camera), else gamma alone
};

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

 private:
  // The shadow map of the frame, from the main camera's view.
  bool shadowMapNeeded(Camera* main) const;
  void ensureShadowMap(int size);
  Mat4 fitShadowBox(Camera& main, int size, float& texel);
  void drawShadowCasters(const Mat4& lightViewProj, Camera& main);
  void drawCasterSubmeshes(MeshRenderer& renderer, gl::GpuMesh& mesh);

  // The phases of a camera's frame, in order.
  bool prepareCamera(CameraPass& c, const Mat4& view, const Mat4& proj);
  void setFrameUniforms(const CameraPass& c);
  // Part of the frame uniforms: the cube-map reflection probe nearest the camera, bound.
  void setProbeUniforms(const CameraPass& c);
  void clearTarget(const CameraPass& c);
  void drawSky(const CameraPass& c);
  void setSkyUniforms(gl::Program& sp, Material& sky, const Mat4& invViewProj);
  void drawSunPatch(const CameraPass& c, gl::Program& sp, const Mat4& rotViewProj,
                    const Mat4& invViewProj);
  void bindSkyTexture(gl::Program& sp, Material& sky);
  void drawOpaque(const CameraPass& c);
  void drawTransparent(const CameraPass& c);
  void drawParticlesAndTrails(const CameraPass& c);
  void postProcess(CameraPass& c);

  // Pieces of the phases.
  void drawItems(const CameraPass& c, size_t begin, size_t end);
  void drawDepthPrepass(size_t end);
  void submit(gl::Program& p, uint32_t first, uint32_t count, size_t i, size_t n);
  gl::Program* skyProgram(const CameraPass& c) const;
  gl::Program* skyGridProgram(const CameraPass& c) const;
  void drawParticles(const CameraPass& c, Vec3 right, Vec3 up);
  void drawTrails(const CameraPass& c, Vec3 right);
  void drawDynamicQuads(const CameraPass& c, Material* mat, size_t quads);
  uint32_t resolveTaa(CameraPass& c, uint32_t source);
  uint32_t drawBloom(const CameraPass& c, uint32_t source, float& intensity);
  void drawOutput(const CameraPass& c, uint32_t source, uint32_t bloomTex, float bloomIntensity);
  void drawFinal(const CameraPass& c, uint32_t source, uint32_t bloomTex, float bloomIntensity);
};

}  // namespace render
}  // namespace sk
