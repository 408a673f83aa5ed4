// Particles and trails: camera-facing (or ground-facing) quads built each frame and drawn after
// the transparent geometry.
#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/gl/gpu.h"
#include "platform/gl/gpu_state.h"
#include "platform/render/render_world.h"
#include "platform/vfx/particle_system.h"
#include "platform/vfx/trail_renderer.h"

namespace sk::render {
namespace {

using namespace passes;

// Clamping comes before the cast, so a colour above 1 saturates at 255 instead of wrapping. The
// added 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t unorm(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

DynVertex vertex(Vec3 p, float u, float v, Color c) {
  return {{p.x, p.y, p.z}, {u, v}, {unorm(c.r), unorm(c.g), unorm(c.b), unorm(c.a)}};
}

Color mixColor(Color a, Color b, float t) {
  return Color(glm::mix(a.r, b.r, t), glm::mix(a.g, b.g, t), glm::mix(a.b, b.b, t),
               glm::mix(a.a, b.a, t));
}

// Corners a, b, c, d; the first and last take colour ca, the middle two cb.
void pushQuad(std::vector<DynVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb,
              float u0, float u1) {
  out.push_back(vertex(a, u0, 0, ca));
  out.push_back(vertex(b, u1, 0, cb));
  out.push_back(vertex(c, u1, 1, cb));
  out.push_back(vertex(d, u0, 1, ca));
}

// Every quad uses the same index pattern, so the buffer is only rewritten when it has to grow.
// Growth at least doubles it: with 256 quads in place, a request for 300 makes room for 512.
void ensureQuadIndices(GpuState& s, size_t quads) {
  if (quads <= s.quadCapacity) return;
  size_t n = std::max(quads, s.quadCapacity * 2);
  n = std::max<size_t>(n, 256);
  std::vector<uint32_t> idx;
  idx.reserve(n * 6);
  for (uint32_t q = 0; q < n; ++q) {
    // Quad 1 owns vertices 4 to 7 and gets 4, 5, 6 and 4, 6, 7: two triangles sharing the a-c
    // diagonal of pushQuad's corner order.
    uint32_t b = q * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // The element buffer binding is stored in the vertex array, so the array must be bound first or
  // another one would receive these indices.
  glBindVertexArray(s.dynVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
  s.quadCapacity = n;
}

}  // namespace

// The check covers both calls below, which use the RenderWorld without testing for null again.
void Gpu::drawParticlesAndTrails(const CameraPass& c) {
  if (!c.scene.findSystem<RenderWorld>()) return;
  const Mat4& v = c.view;
  // glm indexes columns first, so these read the first two rows of the view matrix: the camera's
  // right and up axes in world space.
  Vec3 right(v[0][0], v[1][0], v[2][0]), up(v[0][1], v[1][1], v[2][1]);
  drawParticles(c, right, up);
  drawTrails(c, right);
}

void Gpu::drawParticles(const CameraPass& c, Vec3 right, Vec3 up) {
  GpuState& s = *st;
  for (ParticleSystem* ps : c.scene.findSystem<RenderWorld>()->particles.items) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
    s.dyn.clear();
    // Only the particle's position goes through this matrix. Its size and rotation stay relative
    // to the camera axes, whatever the transform's scale.
    Mat4 local = ps->simulationSpace == ParticleSpace::Local ? ps->transform().localToWorldMatrix()
                                                             : Mat4(1);
    for (const Particle& pt : ps->particles()) {
      // A lifetime of zero counts as fully aged, which avoids dividing by zero. Age 1 of lifetime
      // 4 gives 0.25.
      float t = pt.lifetime > 0 ? std::clamp(pt.age / pt.lifetime, 0.0f, 1.0f) : 1.0f;
      Color col = mixColor(ps->startColor, ps->endColor, t);
      // Halved because the corners are offset from the centre: size 2 at factor 1 reaches 1 to
      // each side.
      float size = pt.size * glm::mix(1.0f, ps->endSizeFactor, t) * 0.5f;
      Vec3 pos = Vec3(local * Vec4(pt.position, 1));
      float cr = std::cos(pt.rotation), sr = std::sin(pt.rotation);
      Vec3 rx = (right * cr + up * sr) * size, ry = (up * cr - right * sr) * size;
      pushQuad(s.dyn, pos - rx - ry, pos + rx - ry, pos + rx + ry, pos - rx + ry, col, col, 0, 1);
    }
    Material* mat = ps->material ? ps->material.get() : s.particleMaterial.get();
    drawDynamicQuads(c, mat, s.dyn.size() / 4);
  }
}

void Gpu::drawTrails(const CameraPass& c, Vec3 right) {
  GpuState& s = *st;
  for (TrailRenderer* tr : c.scene.findSystem<RenderWorld>()->trails.items) {
    if (!tr->isActiveAndEnabled() || tr->points().size() < 2) continue;
    s.dyn.clear();
    const auto& pts = tr->points();
    double now = tr->now();
    // The floor keeps the age divisions below finite for a trail time of zero.
    float life = std::max(1e-4f, tr->time);
    bool ground = tr->alignment == TrailAlignment::Ground;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      const TrailPoint& a = pts[k];
      const TrailPoint& b = pts[k + 1];
      // The flag sits on the later point, so it leaves out the segment leading to that point and
      // the trail shows a gap there.
      if (b.breakBefore) continue;
      Vec3 dir = b.position - a.position;
      if (glm::dot(dir, dir) < 1e-10f) continue;
      // The ribbon widens at right angles to both the segment and the facing direction. Seen
      // end-on, the cross product nearly vanishes and has no usable direction, so the camera's
      // right axis stands in.
      auto sideAt = [&](const TrailPoint& p) {
        Vec3 n = ground ? p.up : glm::normalize(c.camPos - p.position);
        Vec3 sd = glm::cross(n, dir);
        float l = glm::length(sd);
        return l > 1e-6f ? sd / l : right;
      };
      // The subtraction is done in double and only the ratio is narrowed, so short ages stay exact
      // when the clock is large.
      float ta = std::clamp(static_cast<float>((now - a.born) / life), 0.0f, 1.0f);
      float tb = std::clamp(static_cast<float>((now - b.born) / life), 0.0f, 1.0f);
      float wa = glm::mix(tr->startWidth, tr->endWidth, ta) * 0.5f;
      float wb = glm::mix(tr->startWidth, tr->endWidth, tb) * 0.5f;
      Vec3 sa = sideAt(a) * wa, sb = sideAt(b) * wb;
      Vec3 lift = ground ? a.up * 0.02f : Vec3(0);
      Color ca = mixColor(tr->startColor, tr->endColor, ta);
      Color cb = mixColor(tr->startColor, tr->endColor, tb);
      // Corners a-, b-, b+, a+ with the colour of their point.
      pushQuad(s.dyn, a.position - sa + lift, b.position - sb + lift, b.position + sb + lift,
               a.position + sa + lift, ca, cb, 0, 1);
    }
    Material* mat = tr->material ? tr->material.get() : s.particleMaterial.get();
    drawDynamicQuads(c, mat, s.dyn.size() / 4);
  }
}

// The quads gathered in the state's dynamic vertices, in one draw.
void Gpu::drawDynamicQuads(const CameraPass& c, Material* mat, size_t quads) {
  GpuState& s = *st;
  // A trail can reach this with no quads when each of its segments was skipped.
  if (!quads) return;
  Resolved& rm = resolve(s, *mat);
  gl::Program* p = programOf(
      rm, {false, c.displayOut, c.reflection, c.tonemap, mirrorMissing(s, rm, c.reflection)});
  if (!p) return;
  useProgram(s, *p);
  applyMaterial(s, *p, rm, c.displayOut);
  glDisable(GL_CULL_FACE);
  ensureQuadIndices(s, quads);
  glBindVertexArray(s.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
  glBufferData(GL_ARRAY_BUFFER, s.dyn.size() * sizeof(DynVertex), s.dyn.data(), GL_STREAM_DRAW);
  // The null pointer is an offset of zero into the index buffer recorded in dynVao.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++r.stats_.drawCalls;
}

}  // namespace sk::render
