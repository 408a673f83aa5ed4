// The sun's shadow map: a depth pass over the casters inside an ortho box fitted around the
// near part of the main camera's view (its bounding sphere, so the box neither grows nor
// shrinks as the camera turns), snapped to whole texels so the edges do not crawl.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/gl/gpu.h"
#include "platform/gl/gpu_state.h"
#include "platform/gl/pass_times.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"

namespace sk::render {
namespace {

using namespace passes;

// The six planes of a view-projection box (Gribb-Hartmann).
void boxPlanes(const Mat4& m, Vec4 planes[6]) {
  Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1, planes[3] = r3 - r1;
  planes[4] = r3 + r2, planes[5] = r3 - r2;
}

bool insideBox(const Vec4 planes[6], Vec3 mn, Vec3 mx) {
  for (int i = 0; i < 6; ++i) {
    const Vec4& pl = planes[i];
    Vec3 v(pl.x >= 0 ? mx.x : mn.x, pl.y >= 0 ? mx.y : mn.y, pl.z >= 0 ? mx.z : mn.z);
    if (pl.x * v.x + pl.y * v.y + pl.z * v.z + pl.w < 0) return false;
  }
  return true;
}

}  // namespace

void Gpu::beginFrame(Scene& scene, Camera* main) {
  GpuState& s = *st;
  ++s.frame;
  s.scene = &scene;
  s.sun = Light::sun(scene);
  s.shadowOn = false;
  if (!shadowMapNeeded(main)) return;
  const QualityLevel& q = quality(r.engine()).current();
  int size = std::clamp(q.shadowResolution, 256, 4096);
  ensureShadowMap(size);
  float texel = 0;
  Mat4 lightVP = fitShadowBox(*main, size, texel);
  bool soft = q.shadows == ShadowQuality::All && s.sun->shadows == LightShadows::Soft;
  // x: a texel's width in metres (> 0: shadows on), which scales the receivers' normal offset.
  s.shadowParams =
      Vec4(texel, std::clamp(s.sun->shadowStrength, 0.0f, 1.0f), 1.0f / size, soft ? 1 : 0);
  s.shadowOn = true;
  drawShadowCasters(lightVP, *main);
}

bool Gpu::shadowMapNeeded(Camera* main) const {
  const QualityLevel& q = quality(r.engine()).current();
  const Light* sun = st->sun;
  return sun && main && q.shadows != ShadowQuality::Disable && sun->shadows != LightShadows::None &&
         q.shadowDistance > 0;
}

void Gpu::ensureShadowMap(int size) {
  GpuState& s = *st;
  if (size == s.shadowSize) return;
  glActiveTexture(GL_TEXTURE0 + gl::kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, s.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  s.shadowSize = size;
}

// The sphere around the part of the camera's view that gets shadows: the frustum cut off at
// distance d from the camera (the lit shader skips what lies further). Its size depends on the
// lens and d alone, so the box neither grows nor shrinks as the camera moves and turns.
static float viewSliceRadius(const Camera& cam, float d, float& centreAlongView) {
  float ty = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  float tx = ty * std::max(cam.aspect(), 0.01f);
  float cosCorner = 1 / std::sqrt(1 + tx * tx + ty * ty);  // the corner rays' angle to the axis
  float sinCorner = std::sqrt(1 - cosCorner * cosCorner);
  // As far from the camera as from the far corners, or the far corners' own centre.
  float c = std::min(d / (2 * cosCorner), d * cosCorner);
  float r = std::max(c, std::hypot(d * cosCorner - c, d * sinCorner));
  centreAlongView = c;
  // Whole half-metres, so that rounding noise never changes the box's size.
  return std::ceil(r * 2) * 0.5f;
}

// Returns the light's view-projection, keeps the matrix the lit shader samples with and gives
// the width of one texel in metres.
Mat4 Gpu::fitShadowBox(Camera& main, int size, float& texel) {
  GpuState& s = *st;
  float along = 0, distance = quality(r.engine()).current().shadowDistance;
  float radius = viewSliceRadius(main, distance, along);
  Vec3 centre = main.transform().position() + main.transform().forward() * along;
  s.shadowRange = Vec4(main.transform().position(), distance);
  Vec3 ld = s.sun->transform().forward();
  Quat rot = lookRotation(ld, std::abs(ld.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
  Mat4 viewNoT = glm::transpose(glm::mat4_cast(rot));
  texel = 2 * radius / size;
  Vec3 lc = Vec3(viewNoT * Vec4(centre, 1));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  // The box reaches well towards the sun, so that tall casters outside the view still cast in.
  Mat4 view = glm::translate(Mat4(1), -Vec3(lc.x, lc.y, lc.z - radius * 3)) * viewNoT;
  Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4);
  Mat4 lightVP = proj * view;
  Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  s.shadowMatrix = bias * lightVP;
  return lightVP;
}

// Casters in the light's box whose shadow can fall where the main camera sees it (the mirrors'
// and probes' pictures of shadows beside the view are too small to miss). A mesh's opaque
// submeshes that follow one another in its index buffer go out as one draw.
void Gpu::drawShadowCasters(const Mat4& lightVP, Camera& main) {
  GpuState& s = *st;
  ScopedPassTime timed(TimedPass::Shadows);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glViewport(0, 0, s.shadowSize, s.shadowSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // Slope-scaled depth bias on the casters; the receivers add a normal offset of about a texel.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  if (gl::Program* p = gl::passProgram(gl::Pass::Depth)) {
    glUseProgram(p->id);
    setM(p->u[gl::uViewProj], lightVP);
    Vec4 planes[6];
    boxPlanes(lightVP, planes);
    const Frustum view(main.projectionMatrix() * main.worldToCameraMatrix());
    const Vec3 eye = main.transform().position(), light = s.sun->transform().forward();
    const float reach = s.shadowRange.w;
    GLuint vao = 0;
    for (const SceneObject& o : r.objects_) {
      if (!o.renderer->castShadows || !insideBox(planes, o.boundsMin, o.boundsMax) ||
          !shadowInView(view, eye, reach, light, o.boundsMin, o.boundsMax))
        continue;
      gl::GpuMesh* gm = gl::meshFor(o.renderer->mesh.ptr);
      if (!gm) continue;
      setM(p->u[gl::uModel], r.matrices_[o.matrix]);
      if (gm->vao != vao) glBindVertexArray(vao = gm->vao);
      drawCasterSubmeshes(*o.renderer, *gm);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Gpu::drawCasterSubmeshes(MeshRenderer& mr, gl::GpuMesh& gm) {
  uint32_t first = 0, count = 0;
  auto flush = [&] {
    if (!count) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4));
    ++r.stats_.drawCalls;
    count = 0;
  };
  for (size_t sub = 0; sub < gm.subs.size(); ++sub) {
    Material* mat = mr.materialFor(sub);
    const auto& sm = gm.subs[sub];
    if (!mat || mat->renderQueue() > 2500 || !sm.count) continue;
    if (count && first + count != sm.first) flush();
    if (!count) first = sm.first;
    count += sm.count;
  }
  flush();
}

}  // namespace sk::render
