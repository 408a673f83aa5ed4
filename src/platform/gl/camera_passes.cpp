// One camera's frame: its target, the frame uniforms, the clear and the sky, then the opaque
// and the transparent draws (particles, trails and post-processing live in their own files).
//   drawCamera            the phases in order
//   prepareCamera         target, samples, HDR, TAA and the path to the screen
//   setFrameUniforms      camera, sun, sky light, fog, probe
//   clearTarget, sky      the clear, the sky programs and uniforms, drawSky, the sky grid
//   opaque, transparent   drawOpaque, the depth pre-pass, drawTransparent
//   submission            submit (instanced or one by one), drawItems
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/gl/gpu.h"
#include "platform/gl/gpu_state.h"
#include "platform/gl/pass_times.h"
#include "platform/render/camera.h"
#include "platform/render/display_state.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"

namespace sk::render {
namespace {

using namespace passes;

Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

float halton(uint32_t i, uint32_t b) {
  float f = 1, r = 0;
  while (i > 0) {
    f /= static_cast<float>(b);
    r += f * static_cast<float>(i % b);
    i /= b;
  }
  return r;
}

// The sky material: the camera's own, else the scene's.
Material* skyMaterial(Camera& cam) {
  Skybox* sb = cam.gameObject().getComponent<Skybox>();
  if (sb && sb->isActiveAndEnabled() && sb->material) return sb->material.get();
  return renderSettings(cam.engine()).skybox ? renderSettings(cam.engine()).skybox.get()
                                             : defaultSkyMaterial().get();
}

// Draws from i on of one mesh, material and submesh that allow instancing: one draw for all.
size_t runLength(const std::vector<DrawItem>& items, size_t i, size_t end) {
  const DrawItem& d = items[i];
  size_t n = 1;
  if (d.instancing)
    while (i + n < end && items[i + n].mesh->get() == d.mesh->get() &&
           items[i + n].material == d.material && items[i + n].submesh == d.submesh &&
           items[i + n].light == d.light)
      ++n;
  return n;
}

// The first draw past the opaque queues (draws are sorted by queue).
size_t firstTransparent(const std::vector<DrawItem>& items) {
  return std::partition_point(items.begin(), items.end(),
                              [](const DrawItem& d) { return (d.key >> 52) <= 2500; }) -
         items.begin();
}

// The projection with a plain depth row (near 0.1, far 1000): a mirror's oblique near plane
// tilts its far plane, where the sky grid's corners find their directions; the rows that place
// a direction on the screen are the lens's own.
Mat4 withPlainDepth(Mat4 p) {
  const float n = 0.1f, f = 1000;
  p[0][2] = 0, p[1][2] = 0, p[2][2] = (f + n) / (f - n), p[3][2] = -2 * f * n / (f - n);
  return p;
}

// The pixels of a w x h picture under the shown part r (x0, y0, x1, y1 from -1 to 1), with a
// margin of a few pixels and 2 % of the picture for the surfaces' blur taps around where they lie.
void shownPixels(Vec4 r, int w, int h, int out[4]) {
  float mx = 0.04f * w + 2, my = 0.04f * h + 2;
  auto at = [](float v, int size, float margin) {
    return std::clamp(static_cast<int>(std::floor((v * 0.5f + 0.5f) * size + margin)), 0, size);
  };
  out[0] = at(r.x, w, -mx), out[1] = at(r.y, h, -my);
  out[2] = at(r.z, w, mx) - out[0], out[3] = at(r.w, h, my) - out[1];
}

// What has been drawn so far goes to the rasteriser's threads (GpuState::flushEvery).
void handOver(GpuState& s) {
  if (s.flushEvery <= 0) return;
  glFlush();
  s.drawsSinceFlush = 0;
}

}  // namespace

void Gpu::drawCamera(Camera& cam, const Mat4& view, const Mat4& proj, Vec3 camPos) {
  CameraPass c(cam, cam.scene());
  c.camPos = camPos;
  if (!prepareCamera(c, view, proj)) return;
  setFrameUniforms(c);
  // A reflection's camera is timed as one pass: what it costs is the question, not its parts.
  auto timed = [&](TimedPass p) { beginTimedPass(c.reflection ? TimedPass::Reflections : p); };
  timed(TimedPass::Opaque);
  clearTarget(c);
  drawOpaque(c);
  // The sky after the opaque draws: only the pixels they left uncovered pay for it.
  timed(TimedPass::Sky);
  drawSky(c);
  timed(TimedPass::Transparent);
  drawTransparent(c);
  timed(TimedPass::Particles);
  drawParticlesAndTrails(c);
  endTimedPass();
  glDisable(GL_SCISSOR_TEST);
  postProcess(c);
  handOver(*st);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

// The camera's size, anti-aliasing and target; the draw list culled and sorted. False when
// there is nothing to draw into.
bool Gpu::prepareCamera(CameraPass& c, const Mat4& view, const Mat4& proj) {
  GpuState& s = *st;
  Camera& cam = c.cam;
  c.rt = cam.targetTexture.get();
  if (c.rt && !gpu::prepareRenderTexture(*c.rt)) return false;
  c.w = cam.pixelWidth(), c.h = cam.pixelHeight();
  if (c.w <= 0 || c.h <= 0) return false;
  c.reflection = cam.cameraType == CameraType::Reflection;
  c.layer = cam.gameObject().getComponent<PostProcessLayer>();
  if (c.layer && !c.layer->isActiveAndEnabled()) c.layer = nullptr;
  c.taa = c.layer && c.layer->antialiasingMode == Antialiasing::Temporal;
  c.samples = cam.allowMSAA ? std::min(quality(r.engine()).msaa(), s.maxSamples) : 0;
  // An HDR target and its tone-mapping pass only for post-processing that needs the light
  // beyond white; otherwise the shaders write display colours as they draw. A texture keeps
  // linear light for the materials that sample it.
  bool post = c.layer && (c.taa || activeBloom(c.scene));
  c.displayOut = !c.rt && !post;
  c.hdr = !c.displayOut && cam.allowHDR && s.hdrOk;
  // Edge smoothing after the picture where the level asks for it and nothing else smooths
  // the edges (multisampling, TAA): the screen's cameras. A mirror's picture is drawn small and
  // seen through its surface's ripple, which hides its edges better than a second pass would.
  c.fxaa = !c.rt && !c.taa && c.samples == 0 && quality(r.engine()).current().postAntialiasing;
  const auto& screen = display::state();
  c.direct = c.displayOut && !c.fxaa && c.samples == 0 && s.screenDepth &&
             c.w == screen.drawableW && c.h == screen.drawableH;
  // A plain texture with its own depth (a mirror, a probe's face) is drawn into as it is: no
  // scene target and no copy into it afterwards.
  c.intoTexture = c.rt && !post && !c.fxaa && c.samples == 0 && !c.rt->hdr && c.rt->gpuDepth != 0;
  c.direct = c.direct || c.intoTexture;
  s.fu.displayTonemap = cam.allowHDR && s.hdrOk ? 1.0f : 0.0f;
  c.tonemap = s.fu.displayTonemap > 0.5f;
  c.view = view;
  c.proj = proj;
  c.unjittered = proj * view;
  if (c.taa) {
    c.history = std::static_pointer_cast<CameraState>(cam.renderState);
    if (!c.history) {
      c.history = std::make_shared<CameraState>();
      cam.renderState = c.history;
    }
    // A sub-pixel jitter per frame that the history averages out.
    uint32_t i = (c.history->frameIndex++ % 8) + 1;
    float jx = halton(i, 2) - 0.5f, jy = halton(i, 3) - 0.5f;
    c.proj[2][0] += jx * 2.0f / c.w;
    c.proj[2][1] += jy * 2.0f / c.h;
  }
  c.viewProj = c.proj * view;
  r.collect(cam, c.viewProj, c.camPos);
  c.sky = skyMaterial(cam);
  if (!c.direct) c.target = &sceneTarget(s, c.w, c.h, c.samples, c.hdr, c.rt == nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, c.intoTexture ? c.rt->gpuFbo
                                    : c.direct    ? 0
                                                  : c.target->drawFbo());
  glViewport(0, 0, c.w, c.h);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // A picture seen only in part (a mirror through its puddle) clears and draws only that part.
  shownPixels(cam.shownRect, c.w, c.h, c.shown);
  c.scissored = c.shown[2] < c.w || c.shown[3] < c.h;
  if (c.scissored) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.shown[0], c.shown[1], c.shown[2], c.shown[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  return true;
}

void Gpu::setFrameUniforms(const CameraPass& c) {
  GpuState& s = *st;
  FrameUniforms& f = s.fu;
  f.viewProj = c.viewProj;
  f.cameraPos = c.camPos;
  f.viewport = Vec2(c.w, c.h);
  if (s.sun && s.sun->isActiveAndEnabled()) {
    f.sunDir = -s.sun->transform().forward();
    f.sunColor = rgb(s.sun->color) * s.sun->intensity;
  } else {
    f.sunDir = Vec3(0, 1, 0);
    f.sunColor = Vec3(0);
  }
  const RenderSettings& rs = renderSettings(r.engine());
  f.ambSky = rgb(rs.ambientSky) * rs.ambientIntensity;
  f.ambEq = rgb(rs.ambientEquator) * rs.ambientIntensity;
  f.ambGround = rgb(rs.ambientGround) * rs.ambientIntensity;
  f.skyTop = rgb(c.sky->getColor("_SkyColor"));
  f.skyHorizon = rgb(c.sky->getColor("_HorizonColor"));
  f.skyGround = rgb(c.sky->getColor("_GroundColor"));
  f.reflIntensity = rs.reflectionIntensity;
  const Fog& fog = quality(r.engine()).fog();
  f.fogColor = fog.color.vec();
  f.fogParams = Vec3(fog.start, fog.end, fog.enabled ? 1 : 0);
  f.shadowMatrix = s.shadowMatrix;
  f.shadowParams = s.shadowOn ? s.shadowParams : Vec4(0);
  f.shadowRange = s.shadowRange;
  setProbeUniforms(c);
  ++s.stamp;
}

void Gpu::clearTarget(const CameraPass& c) {
  GpuState& s = *st;
  ClearMode mode = c.cam.clearMode;
  bool keepColour = mode == ClearMode::DepthOnly || mode == ClearMode::Nothing;
  if (keepColour && c.rt && !c.intoTexture) {
    // A texture keeps what it holds: copy it in, the draws land on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (gl::Program* cp = gl::passProgram(gl::Pass::Copy)) {
      glUseProgram(cp->id);
      bindPostTexture(0, c.rt->gpuId);
      fullscreen(s);
    }
  }
  glDepthMask(GL_TRUE);
  if (mode == ClearMode::SolidColor) {
    Color col = c.cam.backgroundColor;
    glClearColor(col.r, col.g, col.b, col.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // The sky covers every pixel that the scene leaves, so its colour needs no clear.
    bool sky = mode == ClearMode::Skybox && skyProgram(c) && !leftOut().sky;
    glClearColor(0, 0, 0, 1);
    glClear(GL_DEPTH_BUFFER_BIT | (mode == ClearMode::Skybox && !sky ? GL_COLOR_BUFFER_BIT : 0));
  }
}

gl::Program* Gpu::skyProgram(const CameraPass& c) const {
  if (c.sky->shader() == "Skybox/Gradient")
    return gl::passProgram(c.displayOut ? gl::Pass::SkyDisplay : gl::Pass::Sky);
  return gl::program(c.sky->shader(), c.displayOut ? gl::kDisplayOut : 0u);
}

// The sky material's picture (its cloud layer), when it has one.
void Gpu::bindSkyTexture(gl::Program& sp, Material& sky) {
  std::shared_ptr<Texture> t = sky.getTexture("_MainTex");
  set1(sp.u[gl::uHasTexture], t ? 1.0f : 0.0f);
  if (!t) return;
  uint32_t id = gpu::textureFor(*t, quality(r.engine()).current());
  glActiveTexture(GL_TEXTURE0 + gl::kUnitMain);
  glBindTexture(GL_TEXTURE_2D, id);
}

// The sky's material and light; invViewProj turns the screen's corners into directions.
void Gpu::setSkyUniforms(gl::Program& sp, Material& sky, const Mat4& invViewProj) {
  const FrameUniforms& f = st->fu;
  glUseProgram(sp.id);
  set1(sp.u[gl::uDisplayTonemap], f.displayTonemap);
  setM(sp.u[gl::uInvViewProj], invViewProj);
  set3(sp.u[gl::uCameraPos], Vec3(0));
  set4(sp.u[gl::uSkyColor], sky.getColor("_SkyColor").vec());
  set4(sp.u[gl::uHorizonColor], sky.getColor("_HorizonColor").vec());
  set4(sp.u[gl::uGroundColor], sky.getColor("_GroundColor").vec());
  set1(sp.u[gl::uExponent], sky.hasProperty("_Exponent") ? sky.getFloat("_Exponent") : 0.5f);
  set1(sp.u[gl::uSunSize], sky.getFloat("_SunSize"));
  set3(sp.u[gl::uSunDir], f.sunDir);
  set3(sp.u[gl::uSunColor], f.sunColor);
  set4(sp.u[gl::uFogColor], f.fogColor);
  set3(sp.u[gl::uFogParams], f.fogParams);
  set4(sp.u[gl::uSunPatch], Vec4(0));
  bindSkyTexture(sp, sky);
}

// At the far plane, behind what the opaque draws left uncovered. The gradient sky is a grid
// whose corners take its colour, and only the sun's disc is drawn per pixel.
void Gpu::drawSky(const CameraPass& c) {
  if (c.cam.clearMode != ClearMode::Skybox || leftOut().sky) return;
  gl::Program* sp = skyProgram(c);
  if (!sp) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The sky sits at infinity: the view without its translation.
  Mat4 rotOnly = c.view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  const Mat4 rotViewProj = c.proj * rotOnly, invViewProj = glm::inverse(rotViewProj);
  gl::Program* grid = skyGridProgram(c);
  if (!grid) {
    setSkyUniforms(*sp, *c.sky, invViewProj);
    fullscreen(*st);
    ++r.stats_.drawCalls;
    return;
  }
  // Cells of about 32 pixels and a few degrees at most: the gradient bends sharply at the
  // horizon, so a small picture gets no fewer of them.
  int cols = std::clamp((c.w + 31) / 32, 32, 64), rows = std::clamp((c.h + 31) / 32, 24, 40);
  setSkyUniforms(*grid, *c.sky, glm::inverse(withPlainDepth(c.proj) * rotOnly));
  set2(grid->u[gl::uGrid], static_cast<float>(cols), static_cast<float>(rows));
  glBindVertexArray(st->emptyVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 2 * (cols + 1), rows);
  ++r.stats_.drawCalls;
  drawSunPatch(c, *sp, rotViewProj, invViewProj);
}

gl::Program* Gpu::skyGridProgram(const CameraPass& c) const {
  if (quality(r.engine()).current().skyPerPixel || c.sky->shader() != "Skybox/Gradient")
    return nullptr;
  return gl::passProgram(c.displayOut ? gl::Pass::SkyGridDisplay : gl::Pass::SkyGrid);
}

// The sun over the grid: the per-pixel sky in the square around it on the screen, faded into the
// grid at its rim. It holds the disc and the narrow part of the halo (s^200 falls under 1 % at
// 0.2 rad from the sun), too sharp for the grid's corners.
void Gpu::drawSunPatch(const CameraPass& c, gl::Program& sp, const Mat4& rotViewProj,
                       const Mat4& invViewProj) {
  float size = c.sky->getFloat("_SunSize");
  Vec3 sun = st->fu.sunDir;
  if (size <= 0 || glm::dot(sun, sun) < 1e-8f) return;
  sun = glm::normalize(sun);
  // The disc's angular radius, as the sky's shader draws it.
  float disc = std::acos(std::clamp(1 - size * 0.02f, -1.0f, 1.0f));
  float outer = std::max(disc * 1.6f, 0.2f), inner = outer * 0.7f;
  // The square around the patch's rim, from points on it.
  Vec3 a = glm::normalize(glm::cross(sun, std::abs(sun.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  Vec3 b = glm::cross(sun, a);
  float x0 = static_cast<float>(c.w), y0 = static_cast<float>(c.h), x1 = 0, y1 = 0;
  for (int k = 0; k < 8; ++k) {
    float t = static_cast<float>(k) * 0.785398f;
    Vec3 d = std::cos(outer) * sun + std::sin(outer) * (std::cos(t) * a + std::sin(t) * b);
    Vec4 p = rotViewProj * Vec4(d, 0);
    if (p.w <= 1e-4f) return;  // the sun is beside or behind the camera
    float px = (p.x / p.w * 0.5f + 0.5f) * c.w, py = (p.y / p.w * 0.5f + 0.5f) * c.h;
    x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
  }
  // A little more than the points' square: the rim bulges between them.
  float m = 0.1f * std::max(x1 - x0, y1 - y0) + 2;
  int ix0 = std::max(c.shown[0], static_cast<int>(x0 - m)),
      iy0 = std::max(c.shown[1], static_cast<int>(y0 - m));
  int ix1 = std::min(c.shown[0] + c.shown[2], static_cast<int>(x1 + m) + 1),
      iy1 = std::min(c.shown[1] + c.shown[3], static_cast<int>(y1 + m) + 1);
  if (ix1 <= ix0 || iy1 <= iy0) return;
  setSkyUniforms(sp, *c.sky, invViewProj);
  set4(sp.u[gl::uSunPatch], Vec4(1, std::cos(outer), std::cos(inner), 0));
  glEnable(GL_SCISSOR_TEST);
  glScissor(ix0, iy0, ix1 - ix0, iy1 - iy0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  fullscreen(*st);
  glDisable(GL_BLEND);
  if (c.scissored)
    glScissor(c.shown[0], c.shown[1], c.shown[2], c.shown[3]);
  else
    glDisable(GL_SCISSOR_TEST);
  ++r.stats_.drawCalls;
}

void Gpu::drawOpaque(const CameraPass& c) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  size_t end = firstTransparent(r.items_);
  // The depth of the nearest surface first where the level asks for it: the lighting then
  // runs once per pixel, not once per surface drawn over it.
  if (quality(r.engine()).current().depthPrepass) {
    beginTimedPass(TimedPass::DepthPrepass);
    drawDepthPrepass(end);
    beginTimedPass(TimedPass::Opaque);
  }
  glActiveTexture(GL_TEXTURE0 + gl::kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, st->shadowTex);
  drawItems(c, 0, end);
}

// Depth alone for the opaque draws that write it and keep every pixel (no alpha test).
void Gpu::drawDepthPrepass(size_t end) {
  GpuState& s = *st;
  gl::Program* plain = gl::passProgram(gl::Pass::Depth);
  gl::Program* instanced = gl::passProgram(gl::Pass::DepthInstanced);
  if (!plain || !instanced) return;
  const auto& items = r.items_;
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDisable(GL_BLEND);
  gl::Program* cur = nullptr;
  GLuint curVao = 0;
  for (size_t i = 0; i < end;) {
    const DrawItem& d = items[i];
    Resolved& rm = resolve(s, *d.material);
    gl::GpuMesh* gm = gl::meshFor(*d.mesh);
    size_t n = runLength(items, i, end);
    bool skip = !gm || d.submesh >= gm->subs.size() || gm->subs[d.submesh].count == 0 ||
                !rm.zwrite || rm.alphaTest || rm.blend;
    if (skip) {
      i += n;
      continue;
    }
    gl::Program* p = n > 1 ? instanced : plain;
    if (p != cur) {
      glUseProgram(p->id);
      setM(p->u[gl::uViewProj], st->fu.viewProj);
      cur = p;
    }
    if (rm.cull == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(rm.cull == 1 ? GL_FRONT : GL_BACK);
    }
    if (gm->vao != curVao) glBindVertexArray(curVao = gm->vao);
    submit(*p, gm->subs[d.submesh].first, gm->subs[d.submesh].count, i, n);
    i += n;
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Gpu::drawTransparent(const CameraPass& c) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  drawItems(c, firstTransparent(r.items_), r.items_.size());
}

// The n draws from i on with p: instanced when more than one.
void Gpu::submit(gl::Program& p, uint32_t first, uint32_t count, size_t i, size_t n) {
  GpuState& s = *st;
  const auto& items = r.items_;
  if (n > 1) {
    s.instanceMats.clear();
    for (size_t k = 0; k < n; ++k) s.instanceMats.push_back(r.matrices_[items[i + k].matrix]);
    glBindBuffer(GL_ARRAY_BUFFER, gl::instanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, s.instanceMats.size() * sizeof(Mat4), s.instanceMats.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4),
                            static_cast<GLsizei>(n));
  } else {
    setM(p.u[gl::uModel], r.matrices_[items[i].matrix]);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4));
  }
  ++r.stats_.drawCalls;
  r.stats_.triangles += static_cast<size_t>(count / 3) * n;
  if (s.flushEvery > 0 && ++s.drawsSinceFlush >= s.flushEvery) handOver(s);
}

// Draws of the sorted list in [begin, end): runs of one mesh, material and submesh that allow
// instancing go out as one instanced draw.
void Gpu::drawItems(const CameraPass& c, size_t begin, size_t end) {
  GpuState& s = *st;
  const auto& items = r.items_;
  gl::Program* cur = nullptr;
  uint32_t curMat = 0;
  int curRecv = -1;
  GLuint curVao = 0;
  for (size_t i = begin; i < end;) {
    const DrawItem& d = items[i];
    Resolved& rm = resolve(s, *d.material);
    gl::GpuMesh* gm = gl::meshFor(*d.mesh);
    if (!gm || d.submesh >= gm->subs.size() || gm->subs[d.submesh].count == 0) {
      ++i;
      continue;
    }
    size_t n = runLength(items, i, end);
    bool inst = n > 1;
    gl::Program* p = programOf(
        rm, {inst, c.displayOut, c.reflection, c.tonemap, mirrorMissing(s, rm, c.reflection)});
    if (!p) {
      i += n;
      continue;
    }
    if (p != cur) {
      useProgram(s, *p);
      cur = p;
      curMat = 0;
      curRecv = -1;
      ++r.stats_.stateChanges;
    }
    if (curMat != d.material->id()) {
      applyMaterial(s, *p, rm, c.displayOut);
      curMat = d.material->id();
      ++r.stats_.stateChanges;
    }
    if (curRecv != d.receiveShadows) {
      set1(p->u[gl::uReceiveShadows], d.receiveShadows ? 1.0f : 0.0f);
      curRecv = d.receiveShadows;
    }
    if (p->light != d.light) loadLightShares(*p, s.fu, d.light);
    if (gm->vao != curVao) glBindVertexArray(curVao = gm->vao);
    submit(*p, gm->subs[d.submesh].first, gm->subs[d.submesh].count, i, n);
    if (inst) ++r.stats_.instancedDraws;
    i += n;
  }
}

}  // namespace sk::render
