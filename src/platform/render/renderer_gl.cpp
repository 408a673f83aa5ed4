/*
 * Draws the gathered scene with OpenGL. Gpu::init() makes the shared GL objects; then, each frame,
 * beginFrame() renders the sun's shadow map, drawCamera() runs once per camera, and endFrame()
 * unbinds. drawCamera() has Renderer::collect() build the sorted draws, renders sky, meshes,
 * particles and trails into a pooled SceneTarget, and passes the resolved colour through optional
 * temporal anti-aliasing and bloom to the final pass, which writes the camera's texture or the
 * screen. GpuState holds what cameras share, such as targets, resolved materials and frame
 * uniforms, while the anti-aliasing history stays with its camera.
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/trail_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/display_state.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer_gpu.h"
#include "platform/render/skybox.h"

namespace sk::render {
namespace {

// GL object names mean something only in the context that made them. After a context is replaced
// the same numbers may name other objects, so owners compare generations before deleting.
bool sameContext(uint32_t gen) {
  return gpu::contextAlive() && gen == gpu::contextGeneration();
}

// A colour texture to draw into (post-processing steps, TAA history).
struct ColorTarget {
  GLuint fbo = 0, tex = 0;
  int w = 0, h = 0;
  bool hdr = false;
  uint32_t gen = 0;
  void release() {
    if (fbo && sameContext(gen)) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &tex);
    }
    // The names are forgotten even when they could not be deleted, so the next ensure() starts
    // afresh.
    fbo = tex = 0;
    w = h = 0;
  }
  ~ColorTarget() { release(); }
  // Returns true when the texture was just made and so holds nothing useful yet; a caller that
  // reads old contents must check this. On reuse nothing is bound, so callers bind fbo themselves.
  bool ensure(int W, int H, bool HDR) {
    if (fbo && W == w && H == h && HDR == hdr && gen == gpu::contextGeneration()) return false;
    release();
    gen = gpu::contextGeneration();
    w = W, h = H, hdr = HDR;
    tex = gl::makeTexture(w, h, HDR ? GL_RGBA16F : GL_RGBA8, GL_LINEAR);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return true;
  }
};

// Where a camera draws the scene: colour and depth textures, with multisampled buffers in front
// of them when MSAA is on.
struct SceneTarget {
  int w = 0, h = 0, samples = 0;
  bool hdr = false;
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  uint64_t lastUsed = 0;
  uint32_t gen = 0;
  bool forScreen = false;

  ~SceneTarget() { release(); }
  void release() {
    if (fbo && sameContext(gen)) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &color);
      glDeleteTextures(1, &depth);
      if (msFbo) {
        glDeleteFramebuffers(1, &msFbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
      }
    }
    fbo = color = depth = msFbo = msColor = msDepth = 0;
  }
  // The generation is part of the match: a target from a replaced context never matches, and its
  // names are not used again.
  bool matches(int W, int H, int S, bool HDR) const {
    return fbo && w == W && h == H && samples == S && hdr == HDR && gen == gpu::contextGeneration();
  }
  // The single-sampled colour and depth are textures in either case, because later passes sample
  // them. With samples above 0, draws go to renderbuffers first, in the same formats and size,
  // which the blits in resolve() depend on.
  void make(int W, int H, int S, bool HDR) {
    release();
    gen = gpu::contextGeneration();
    w = W, h = H, samples = S, hdr = HDR;
    GLenum fmt = hdr ? GL_RGBA16F : GL_RGBA8;
    color = gl::makeTexture(w, h, fmt, GL_LINEAR);
    depth = gl::makeTexture(w, h, GL_DEPTH_COMPONENT24, GL_NEAREST);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      logError("renderer: the scene target ", w, "x", h, " is incomplete");
    if (samples > 0) {
      glGenFramebuffers(1, &msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      glGenRenderbuffers(1, &msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, fmt, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      glGenRenderbuffers(1, &msDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("renderer: the ", samples, "x multisampled target is incomplete");
    }
  }
  GLuint drawFbo() const { return samples ? msFbo : fbo; }
  // Copies the multisampled buffers into the textures, and must run before color or depth is
  // sampled. Without MSAA the draws already went there. Depth is copied too because the TAA pass
  // reads it; a depth blit is allowed only with GL_NEAREST.
  void resolve() {
    if (!samples) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
};

// What a camera keeps between frames: the TAA history.
struct CameraState {
  // The two textures take turns: current is the one written last, and the next frame reads it
  // while writing the other.
  ColorTarget history[2];
  int current = 0;
  bool valid = false;
  // Stored without the sub-pixel jitter, so that the jitter of the last frame does not enter the
  // reprojection.
  Mat4 prevViewProj{1};
  uint32_t frameIndex = 0;
};

// A material translated into GL terms, so that drawing needs no property lookups by name. It holds
// good while version equals the material's own version; resolve() refreshes it otherwise. prog[0]
// draws single objects and prog[1] instanced runs, and either may be null.
struct Resolved {
  uint64_t version = 0;
  gl::Program* prog[2] = {nullptr, nullptr};
  int queue = kQueueGeometry;
  GLenum src = GL_ONE, dst = GL_ZERO;
  bool blend = false, zwrite = true;
  int cull = 2;  // 0 off, 1 front, 2 back
  Vec4 color{1}, emission{0}, st{1, 1, 0, 0};
  float gloss = 0.5f, metallic = 0, cutoff = 0.5f, clearCoat = 0, reflectivity = 0.5f, flipX = 1;
  std::shared_ptr<Texture> mainTex;
  std::string reflectionName;
};

// Values outside the list fall back to GL_ONE.
GLenum blendFactor(int f) {
  switch (f) {
    case kBlendZero:
      return GL_ZERO;
    case kBlendOne:
      return GL_ONE;
    case kBlendDstColor:
      return GL_DST_COLOR;
    case kBlendSrcColor:
      return GL_SRC_COLOR;
    case kBlendOneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlpha:
      return GL_SRC_ALPHA;
    case kBlendOneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case kBlendDstAlpha:
      return GL_DST_ALPHA;
    case kBlendOneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case kBlendSrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case kBlendOneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    default:
      return GL_ONE;
  }
}

// Values that all draws of one camera share. drawCamera() fills them once, and each program
// uploads them the first time that camera uses it.
struct FrameUniforms {
  Mat4 viewProj{1};
  Vec3 cameraPos{0};
  Vec2 viewport{1};
  Vec3 sunDir{0, 1, 0}, sunColor{0};
  Vec3 ambSky, ambEq, ambGround;
  Vec3 skyTop, skyHorizon, skyGround;
  float reflIntensity = 1;
  Vec4 fogColor;
  // Fog start, fog end, and 1 or 0 for enabled.
  Vec3 fogParams;
  Mat4 shadowMatrix{1};
  // On flag, strength, size of one shadow texel in texture coordinates, and 1 for soft edges. All
  // zeros means no shadows.
  Vec4 shadowParams{0};
};

// Vertex of the particle and trail quads, 24 bytes. The attribute pointers set in Gpu::init()
// follow this layout, so the two must change together.
struct DynVertex {
  float p[3];
  float uv[2];
  uint8_t c[4];
};

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t unorm(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

// Mirrors the base-b digits of i behind the point, which spreads successive values evenly over 0
// to 1. For i = 6, b = 2 the digits 110 become 0.011 in binary, or 0.375. Index 0 gives 0.
float halton(uint32_t i, uint32_t b) {
  float f = 1, r = 0;
  while (i > 0) {
    f /= static_cast<float>(b);
    r += f * static_cast<float>(i % b);
    i /= b;
  }
  return r;
}

}  // namespace

struct GpuState {
  // Bound for attribute-less draws, since a core profile refuses to draw without a vertex array
  // object.
  GLuint emptyVao = 0;
  GLuint dynVao = 0, dynVbo = 0, quadIbo = 0;
  size_t quadCapacity = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  bool shadowOn = false;
  FrameUniforms fu;
  Mat4 shadowMatrix{1};
  Vec4 shadowParams{0};
  std::shared_ptr<Texture> white, black;
  std::vector<std::unique_ptr<SceneTarget>> targets;
  ColorTarget bloomDown[8], bloomUp[8];
  // Keyed by material id. The entries hold raw program pointers, so they must be cleared before
  // the programs are dropped.
  std::unordered_map<uint32_t, Resolved> materials;
  std::shared_ptr<Material> particleMaterial;
  // frame advances once per beginFrame() and ages the pooled targets; stamp advances once per
  // drawn camera and tells programs that their frame uniforms are out of date.
  uint64_t frame = 0, stamp = 0;
  bool hdrOk = true;
  int maxSamples = 0;
  std::vector<DynVertex> dyn;
  std::vector<Mat4> instanceMats;
  Scene* scene = nullptr;
  Light* sun = nullptr;
};

Gpu::Gpu(Renderer& rr) : r(rr), st(std::make_unique<GpuState>()) {}
Gpu::~Gpu() {
  shutdown();
}

// Returning false makes Renderer drop this object and carry on without a GPU.
bool Gpu::init() {
  GpuState& s = *st;
  glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
  // Desktop GL can render to half-float textures as it is; on GL ES this takes an extension, and
  // without one every camera falls back to 8-bit targets.
  if (!gl::isDesktop())
    s.hdrOk = epoxy_has_gl_extension("GL_EXT_color_buffer_half_float") ||
              epoxy_has_gl_extension("GL_EXT_color_buffer_float");
  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.dynVao);
  glGenBuffers(1, &s.dynVbo);
  glGenBuffers(1, &s.quadIbo);
  glBindVertexArray(s.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), (void*)offsetof(DynVertex, p));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        (void*)offsetof(DynVertex, uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynVertex),
                        (void*)offsetof(DynVertex, c));
  // The dynamic quads have no array for attribute 1, so their vertices all read this constant. It
  // is context state and not part of dynVao.
  glVertexAttrib4f(1, 0, 1, 0, 0);
  // The element buffer binding is recorded in the bound vertex array, so this has to come before
  // dynVao is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
  glBindVertexArray(0);
  s.white = Texture::solid(255, 255, 255);
  s.black = Texture::solid(0, 0, 0);
  // A 1x1 shadow map stands in while shadows are off: the sampler always has a depth texture.
  glGenTextures(1, &s.shadowTex);
  glGenFramebuffers(1, &s.shadowFbo);
  s.particleMaterial = std::make_shared<Material>("Particles");
  s.particleMaterial->setInt("_SrcBlend", kBlendSrcAlpha);
  s.particleMaterial->setInt("_DstBlend", kBlendOneMinusSrcAlpha);
  s.particleMaterial->setInt("_ZWrite", 0);
  s.dyn.reserve(4096);
  s.instanceMats.reserve(256);
  // These passes are fetched early because a frame depends on them; the TAA, bloom and copy passes
  // are checked where they are used and skipped when absent.
  for (auto p : {gl::Pass::Sky, gl::Pass::Final, gl::Pass::Depth})
    if (!gl::passProgram(p)) return false;
  return true;
}

// Runs from Renderer::shutdown() and again from the destructor; the second call finds st empty and
// returns. GL names are deleted only while a context is alive, since otherwise they went with it.
void Gpu::shutdown() {
  if (!st) return;
  GpuState& s = *st;
  s.targets.clear();
  for (auto& t : s.bloomDown) t.release();
  for (auto& t : s.bloomUp) t.release();
  if (gpu::contextAlive()) {
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteVertexArrays(1, &s.dynVao);
    glDeleteBuffers(1, &s.dynVbo);
    glDeleteBuffers(1, &s.quadIbo);
    glDeleteTextures(1, &s.shadowTex);
    glDeleteFramebuffers(1, &s.shadowFbo);
  }
  s.emptyVao = s.dynVao = s.dynVbo = s.quadIbo = s.shadowTex = s.shadowFbo = 0;
  // Comes before dropPrograms(), because the cached entries point at the programs.
  s.materials.clear();
  s.white.reset();
  s.black.reset();
  gl::dropMeshes();
  gl::dropPrograms();
  st.reset();
}

void Gpu::sweep() {
  gl::sweepMeshes();
  // Materials that went away leave their cached state behind; rebuilt on demand.
  st->materials.clear();
}

namespace {

// Returns the cached translation of a material, rebuilding it when the version differs. The
// reference survives later insertions into the map, but not the clearing in sweep().
Resolved& resolve(GpuState& s, Material& m) {
  Resolved& r = s.materials[m.id()];
  if (r.version == m.version()) return r;
  r.version = m.version();
  uint32_t v = 0;
  if (m.isKeywordEnabled("_ALPHATEST_ON")) v |= gl::kAlphaTest;
  if (m.isKeywordEnabled("_ALPHAPREMULTIPLY_ON")) v |= gl::kPremultiply;
  r.prog[0] = gl::program(m.shader(), v);
  r.prog[1] = gl::program(m.shader(), v | gl::kInstanced);
  r.queue = m.renderQueue();
  int src = m.getInt("_SrcBlend"), dst = m.getInt("_DstBlend");
  r.src = blendFactor(src);
  r.dst = blendFactor(dst);
  // One and Zero means the new colour simply replaces the old, so blending can stay off.
  r.blend = !(src == kBlendOne && dst == kBlendZero);
  r.zwrite = m.getInt("_ZWrite") != 0;
  r.cull = m.hasProperty("_Cull") ? m.getInt("_Cull") : 2;
  r.color = m.getColor("_Color").vec();
  r.emission = m.getColor("_EmissionColor").vec();
  // Without the property, a scale of 1 and an offset of 0 leave texture coordinates unchanged.
  Color st = m.hasProperty("_MainTex_ST") ? m.getColor("_MainTex_ST") : Color(1, 1, 0, 0);
  r.st = st.vec();
  r.gloss = m.getFloat("_Glossiness");
  r.metallic = m.getFloat("_Metallic");
  r.cutoff = m.getFloat("_Cutoff");
  r.clearCoat = m.getFloat("_ClearCoat");
  r.reflectivity = m.hasProperty("_Reflectivity") ? m.getFloat("_Reflectivity") : 0.5f;
  r.flipX = m.hasProperty("_FlipX") ? m.getFloat("_FlipX") : 1.0f;
  r.mainTex = m.getTexture("_MainTex");
  int id = m.hasProperty("_ReflectionID") ? m.getInt("_ReflectionID") : 1;
  // Keeps the name and not the texture, because applyMaterial() looks the global texture up anew
  // and it can change without the material's version changing. ID 1 gives
  // "_PlanarReflectionsTex1".
  r.reflectionName = "_PlanarReflectionsTex" + std::to_string(id);
  return r;
}

// Uses the fallback both for a missing texture and for one that has no GL texture to offer, so the
// sampler is not left with whatever was bound before.
void bindTexture(int unit, Texture* t, Texture* fallback) {
  uint32_t id = t ? gpu::textureFor(*t) : 0;
  if (!id) id = gpu::textureFor(*fallback);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
}

// A negative location means the linked program does not use that uniform, which is normal here:
// programs share one table of uniforms but each needs only some.
void set4(GLint loc, Vec4 v) {
  if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}
void set3(GLint loc, Vec3 v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void set1(GLint loc, float v) {
  if (loc >= 0) glUniform1f(loc, v);
}
// glm stores matrices by column as GL does, hence no transpose.
void setM(GLint loc, const Mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

// Writes to the program in use, so glUseProgram() must come first. The caller records the stamp
// that keeps this to once per program and camera.
void setFrameUniforms(gl::Program& p, const FrameUniforms& f) {
  setM(p.u[gl::uViewProj], f.viewProj);
  // The inverse is worked out only for programs that ask for it.
  if (p.u[gl::uInvViewProj] >= 0) setM(p.u[gl::uInvViewProj], glm::inverse(f.viewProj));
  set3(p.u[gl::uCameraPos], f.cameraPos);
  if (p.u[gl::uViewport] >= 0) glUniform2f(p.u[gl::uViewport], f.viewport.x, f.viewport.y);
  set3(p.u[gl::uSunDir], f.sunDir);
  set3(p.u[gl::uSunColor], f.sunColor);
  set3(p.u[gl::uAmbientSky], f.ambSky);
  set3(p.u[gl::uAmbientEquator], f.ambEq);
  set3(p.u[gl::uAmbientGround], f.ambGround);
  set3(p.u[gl::uSkyTop], f.skyTop);
  set3(p.u[gl::uSkyHorizon], f.skyHorizon);
  set3(p.u[gl::uSkyGround], f.skyGround);
  set1(p.u[gl::uReflectionIntensity], f.reflIntensity);
  set4(p.u[gl::uFogColor], f.fogColor);
  set3(p.u[gl::uFogParams], f.fogParams);
  setM(p.u[gl::uShadowMatrix], f.shadowMatrix);
  set4(p.u[gl::uShadowParams], f.shadowParams);
}

// Sets uniforms, textures, blending, depth writes and culling. Each state is set in both
// directions, on or off, so nothing carries over from the previous material. Depth writes may be
// left off, which is why later clears turn them on first.
void applyMaterial(GpuState& s, gl::Program& p, Resolved& m) {
  set4(p.u[gl::uColor], m.color);
  set4(p.u[gl::uEmission], m.emission);
  set4(p.u[gl::uMainTexST], m.st);
  set1(p.u[gl::uGlossiness], m.gloss);
  set1(p.u[gl::uMetallic], m.metallic);
  set1(p.u[gl::uCutoff], m.cutoff);
  set1(p.u[gl::uClearCoat], m.clearCoat);
  set1(p.u[gl::uReflectivity], m.reflectivity);
  set1(p.u[gl::uFlipX], m.flipX);
  set1(p.u[gl::uHasTexture], m.mainTex ? 1.0f : 0.0f);
  bindTexture(gl::kUnitMain, m.mainTex.get(), s.white.get());
  if (p.u[gl::uReflectionTex] >= 0) {
    auto t = graphics::globalTexture(m.reflectionName);
    bindTexture(gl::kUnitReflection, t.get(), s.black.get());
  }
  if (m.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(m.src, m.dst);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(m.zwrite ? GL_TRUE : GL_FALSE);
  if (m.cull == 0) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull == 1 ? GL_FRONT : GL_BACK);
  }
}

// Grows the shared index buffer to hold at least this many quads, at least doubling it and never
// going below 256. The pattern is the same for any quads, so it is written only on growth. Quad 1
// gets 4, 5, 6 and 4, 6, 7.
void ensureQuadIndices(GpuState& s, size_t quads) {
  if (quads <= s.quadCapacity) return;
  size_t n = std::max(quads, s.quadCapacity * 2);
  n = std::max<size_t>(n, 256);
  std::vector<uint32_t> idx;
  idx.reserve(n * 6);
  for (uint32_t q = 0; q < n; ++q) {
    uint32_t b = q * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // dynVao must be bound first, or the element buffer would attach to whichever vertex array was
  // bound.
  glBindVertexArray(s.dynVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
  s.quadCapacity = n;
}

// Corners must go round the quad in order, as the indices split it along a to c. a and d take ca
// and u0, b and c take cb and u1.
void pushQuad(std::vector<DynVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb,
              float u0, float u1) {
  auto v = [&](Vec3 p, float u, float vv, Color col) {
    out.push_back(
        {{p.x, p.y, p.z}, {u, vv}, {unorm(col.r), unorm(col.g), unorm(col.b), unorm(col.a)}});
  };
  v(a, u0, 0, ca);
  v(b, u1, 0, cb);
  v(c, u1, 1, cb);
  v(d, u0, 1, ca);
}

// Finds a target of this exact kind, or remakes an idle or new one. Cameras of the same kind share
// a target, even within a frame, since each one's picture is copied out before the next begins.
// Screen and texture targets stay apart so that a texture camera of equal size cannot overwrite
// the colour a later depth-only screen camera draws on.
SceneTarget& sceneTarget(GpuState& s, int w, int h, int samples, bool hdr, bool screen) {
  SceneTarget* lru = nullptr;
  for (auto& t : s.targets)
    if (t->forScreen == screen && t->matches(w, h, samples, hdr)) {
      t->lastUsed = s.frame;
      return *t;
    }
  // Reuse one left unused for a few frames, else make another (at most 6).
  for (auto& t : s.targets)
    if (t->forScreen == screen && s.frame > t->lastUsed + 2 &&
        (!lru || t->lastUsed < lru->lastUsed))
      lru = t.get();
  // Idle means unused for more than two frames: last used in frame 10, free from frame 13. If the
  // pool is full and none is idle, the least recently used one of either kind is remade and loses
  // its picture.
  if (!lru) {
    if (s.targets.size() >= 6) {
      auto it = std::min_element(s.targets.begin(), s.targets.end(),
                                 [](auto& a, auto& b) { return a->lastUsed < b->lastUsed; });
      lru = it->get();
    } else {
      s.targets.push_back(std::make_unique<SceneTarget>());
      lru = s.targets.back().get();
    }
  }
  lru->forScreen = screen;
  lru->make(w, h, samples, hdr);
  lru->lastUsed = s.frame;
  return *lru;
}

// Draws three vertices without any attributes, so the vertex shader has to derive positions from
// the vertex index. The caller sets program, target and viewport.
void fullscreen(GpuState& s) {
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void bindPostTexture(int slot, GLuint tex) {
  glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + slot);
  glBindTexture(GL_TEXTURE_2D, tex);
}

}  // namespace

void Gpu::beginFrame(Scene& scene, Camera* main) {
  GpuState& s = *st;
  ++s.frame;
  s.scene = &scene;
  s.sun = Light::sun(scene);
  // Cleared before the early return, so a frame without shadows does not use the last frame's
  // matrix; drawCamera() then passes zeros.
  s.shadowOn = false;
  const QualityLevel& q = quality().current();
  if (!s.sun || !main || q.shadows == ShadowQuality::Disable ||
      s.sun->shadows == LightShadows::None || q.shadowDistance <= 0)
    return;
  int size = std::clamp(q.shadowResolution, 256, 4096);
  // Storage is allocated only when the resolution changes.
  if (size != s.shadowSize) {
    glActiveTexture(GL_TEXTURE0 + gl::kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of the depth test instead of the
    // depth, and linear filtering blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
    GLenum none = GL_NONE;
    // This framebuffer has no colour attachment, so it must neither draw to nor read from one.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    s.shadowSize = size;
  }
  // An ortho box around the near part of the main camera's view, snapped to whole texels so
  // that shadows do not crawl while the camera moves.
  float radius = q.shadowDistance * 0.5f;
  Vec3 fwd = main->transform().forward();
  // The box is centred half the shadow distance ahead. For a distance of 100 the radius is 50, and
  // the box spans from the camera to 100 ahead along its view direction.
  Vec3 centre = main->transform().position() + fwd * radius;
  Vec3 ld = s.sun->transform().forward();
  // A sun shining almost straight up or down is nearly parallel to the y axis, which would leave
  // the rotation undefined, so z serves as the up direction.
  Quat rot = lookRotation(ld, std::abs(ld.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
  Mat4 lightRot = glm::mat4_cast(rot);
  // The transpose of a pure rotation is its inverse, so this turns world directions into light
  // space.
  Mat4 viewNoT = glm::transpose(lightRot);
  float texel = 2 * radius / size;
  Vec3 lc = Vec3(viewNoT * Vec4(centre, 1));
  // Moves the box in whole texel steps only: with radius 50 and size 2048 a texel is about 0.049
  // units, and smaller camera movements leave x and y as they were.
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  // Puts the light's eye three radii in front of the centre. With a depth range of six radii the
  // centre falls in the middle, leaving room for casters between the sun and the visible area.
  Mat4 view = glm::translate(Mat4(1), -Vec3(lc.x, lc.y, lc.z - radius * 3)) * viewNoT;
  Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 6);
  Mat4 lightVP = proj * view;
  // Turns clip coordinates from -1..1 into the 0..1 range used for texture lookups and depth.
  Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  s.shadowMatrix = bias * lightVP;
  bool soft = q.shadows == ShadowQuality::All && s.sun->shadows == LightShadows::Soft;
  s.shadowParams =
      Vec4(1, std::clamp(s.sun->shadowStrength, 0.0f, 1.0f), 1.0f / size, soft ? 1 : 0);
  s.shadowOn = true;

  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glViewport(0, 0, size, size);
  // glClear() obeys the depth mask, so writes must be on before it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // With culling off, both sides of a surface cast shadows.
  glDisable(GL_CULL_FACE);
  // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  gl::Program* p = gl::passProgram(gl::Pass::Depth);
  if (p) {
    glUseProgram(p->id);
    setM(p->u[gl::uViewProj], lightVP);
    // Casters inside the light's box.
    Vec4 planes[6];
    {
      // glm indexes column first, so r0 to r3 gather the rows. Each plane is the last row plus or
      // minus another: r3 + r0 >= 0, for instance, says x >= -w.
      const Mat4& m = lightVP;
      Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
      Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
      planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1, planes[3] = r3 - r1;
      Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
      planes[4] = r3 + r2, planes[5] = r3 - r2;
    }
    GLuint vao = 0;
    for (const SceneObject& o : r.objects_) {
      if (!o.renderer->castShadows) continue;
      bool in = true;
      for (const Vec4& pl : planes) {
        // Takes the corner of the box that lies farthest along the plane's normal. If even that
        // one is behind the plane the whole box is outside; a box that passes all six may still
        // miss the light's volume, which costs only a draw.
        Vec3 v(pl.x >= 0 ? o.boundsMax.x : o.boundsMin.x, pl.y >= 0 ? o.boundsMax.y : o.boundsMin.y,
               pl.z >= 0 ? o.boundsMax.z : o.boundsMin.z);
        if (pl.x * v.x + pl.y * v.y + pl.z * v.z + pl.w < 0) {
          in = false;
          break;
        }
      }
      if (!in) continue;
      gl::GpuMesh* gm = gl::meshFor(o.renderer->mesh.ptr);
      if (!gm) continue;
      setM(p->u[gl::uModel], r.matrices_[o.matrix]);
      if (gm->vao != vao) glBindVertexArray(vao = gm->vao);
      for (size_t sub = 0; sub < gm->subs.size(); ++sub) {
        Material* mat = o.renderer->materialFor(sub);
        // Materials above queue 2500, the transparent ones, cast no shadow.
        if (!mat || mat->renderQueue() > 2500 || !gm->subs[sub].count) continue;
        glDrawElements(GL_TRIANGLES, gm->subs[sub].count, GL_UNSIGNED_INT,
                       (void*)(uintptr_t)(gm->subs[sub].first * 4));
        ++r.stats_.drawCalls;
      }
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Gpu::endFrame() {
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Renders one camera from clear to output. Expects beginFrame() to have run for the sun and the
// shadow map, and relies on the gathered objects. A target texture that cannot be prepared, or a
// size of zero, ends the call before anything is drawn.
void Gpu::drawCamera(Camera& cam, const Mat4& view, const Mat4& projIn, Vec3 camPos) {
  GpuState& s = *st;
  RenderTexture* rt = cam.targetTexture.get();
  if (rt && !gpu::prepareRenderTexture(*rt)) return;
  int w = cam.pixelWidth(), h = cam.pixelHeight();
  if (w <= 0 || h <= 0) return;
  Scene& scene = cam.scene();
  PostProcessLayer* layer = cam.gameObject().getComponent<PostProcessLayer>();
  if (layer && !layer->isActiveAndEnabled()) layer = nullptr;
  bool taa = layer && layer->antialiasingMode == Antialiasing::Temporal;
  bool hdr = cam.allowHDR && s.hdrOk;
  int samples = cam.allowMSAA ? std::min(quality().msaa(), s.maxSamples) : 0;

  std::shared_ptr<CameraState> cs;
  if (taa) {
    // renderState carries no type of its own, so this cast assumes that whatever is stored there
    // is a CameraState.
    cs = std::static_pointer_cast<CameraState>(cam.renderState);
    if (!cs) {
      cs = std::make_shared<CameraState>();
      cam.renderState = cs;
    }
  }
  Mat4 proj = projIn;
  Mat4 unjittered = projIn * view;
  if (taa) {
    // Steps through Halton indices 1 to 8 and repeats, giving offsets within half a pixel. Index 1
    // yields 0.5 and 0.333, hence a shift of 0 and about -0.167 pixels.
    uint32_t i = (cs->frameIndex++ % 8) + 1;
    float jx = halton(i, 2) - 0.5f, jy = halton(i, 3) - 0.5f;
    // One pixel is 2 / w in clip units. In a perspective projection the third column is multiplied
    // by depth and later divided by it, so the shift is the same at every distance.
    proj[2][0] += jx * 2.0f / w;
    proj[2][1] += jy * 2.0f / h;
  }
  Mat4 viewProj = proj * view;
  // Fills r.items_ and r.matrices_ for this view; the mesh loop below reads both.
  r.collect(cam, viewProj, camPos);

  SceneTarget& t = sceneTarget(s, w, h, samples, hdr, rt == nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo());
  glViewport(0, 0, w, h);
  // Clears obey the depth mask, colour mask and scissor, so leftovers from earlier drawing are
  // undone first.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Sky material: the camera's own, else the scene's.
  Skybox* sb = cam.gameObject().getComponent<Skybox>();
  Material* sky = sb && sb->isActiveAndEnabled() && sb->material ? sb->material.get() : nullptr;
  if (!sky)
    sky = renderSettings().skybox ? renderSettings().skybox.get() : defaultSkyMaterial().get();

  FrameUniforms& f = s.fu;
  f.viewProj = viewProj;
  f.cameraPos = camPos;
  f.viewport = Vec2(w, h);
  // Checked again because a listener may have disabled the light since beginFrame().
  if (s.sun && s.sun->isActiveAndEnabled()) {
    // The light shines along its forward axis; shaders get the opposite, the direction towards the
    // sun.
    f.sunDir = -s.sun->transform().forward();
    f.sunColor = rgb(s.sun->color) * s.sun->intensity;
  } else {
    f.sunDir = Vec3(0, 1, 0);
    f.sunColor = Vec3(0);
  }
  const RenderSettings& rs = renderSettings();
  f.ambSky = rgb(rs.ambientSky) * rs.ambientIntensity;
  f.ambEq = rgb(rs.ambientEquator) * rs.ambientIntensity;
  f.ambGround = rgb(rs.ambientGround) * rs.ambientIntensity;
  f.skyTop = rgb(sky->getColor("_SkyColor"));
  f.skyHorizon = rgb(sky->getColor("_HorizonColor"));
  f.skyGround = rgb(sky->getColor("_GroundColor"));
  f.reflIntensity = rs.reflectionIntensity;
  const Fog& fog = quality().fog();
  f.fogColor = fog.color.vec();
  f.fogParams = Vec3(fog.start, fog.end, fog.enabled ? 1 : 0);
  f.shadowMatrix = s.shadowMatrix;
  f.shadowParams = s.shadowOn ? s.shadowParams : Vec4(0);
  // A new value makes each program upload this camera's uniforms on its first use.
  ++s.stamp;

  // Clear.
  bool keepColour = cam.clearMode == ClearMode::DepthOnly || cam.clearMode == ClearMode::Nothing;
  if (keepColour && rt) {
    // A texture keeps what it holds: copy it in, the draws land on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (gl::Program* cp = gl::passProgram(gl::Pass::Copy)) {
      glUseProgram(cp->id);
      bindPostTexture(0, rt->gpuId);
      fullscreen(s);
    }
  }
  if (cam.clearMode == ClearMode::SolidColor) {
    Color c = cam.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(0, 0, 0, 1);
    // Skybox also clears the colour; the other modes that reach this branch keep it, which for the
    // screen is what an earlier camera left in the shared target.
    glClear(GL_DEPTH_BUFFER_BIT | (cam.clearMode == ClearMode::Skybox ? GL_COLOR_BUFFER_BIT : 0));
  }
  if (cam.clearMode == ClearMode::Skybox) {
    // The gradient sky has a pass of its own; a material with another shader supplies its own
    // program.
    gl::Program* sp = sky->shader() == "Skybox/Gradient" ? gl::passProgram(gl::Pass::Sky)
                                                         : gl::program(sky->shader(), 0);
    if (sp) {
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      // The sky leaves no depth behind, so any geometry drawn later covers it.
      glDepthMask(GL_FALSE);
      glUseProgram(sp->id);
      // The sky sits at infinity: the view without its translation.
      Mat4 rotOnly = view;
      rotOnly[3] = Vec4(0, 0, 0, 1);
      // With the translation gone the inverse turns screen positions into pure directions, which
      // is why the camera position is passed as zero.
      setM(sp->u[gl::uInvViewProj], glm::inverse(proj * rotOnly));
      set3(sp->u[gl::uCameraPos], Vec3(0));
      set4(sp->u[gl::uSkyColor], sky->getColor("_SkyColor").vec());
      set4(sp->u[gl::uHorizonColor], sky->getColor("_HorizonColor").vec());
      set4(sp->u[gl::uGroundColor], sky->getColor("_GroundColor").vec());
      set1(sp->u[gl::uExponent], sky->hasProperty("_Exponent") ? sky->getFloat("_Exponent") : 0.5f);
      set1(sp->u[gl::uSunSize], sky->getFloat("_SunSize"));
      set3(sp->u[gl::uSunDir], f.sunDir);
      set3(sp->u[gl::uSunColor], f.sunColor);
      set4(sp->u[gl::uFogColor], f.fogColor);
      set3(sp->u[gl::uFogParams], f.fogParams);
      fullscreen(s);
      ++r.stats_.drawCalls;
    }
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Clockwise triangles count as front faces; the cull modes of the materials depend on this.
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE0 + gl::kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, s.shadowTex);

  // Scene draws, sorted.
  gl::Program* cur = nullptr;
  // The cur variables remember what is already set so that repeated state is skipped. 0 and -1
  // mean nothing is set yet.
  uint32_t curMat = 0;
  int curRecv = -1;
  GLuint curVao = 0;
  auto& items = r.items_;
  for (size_t i = 0; i < items.size();) {
    const DrawItem& d = items[i];
    Resolved& rm = resolve(s, *d.material);
    gl::GpuMesh* gm = gl::meshFor(*d.mesh);
    // Items without a GPU mesh or with an empty submesh are stepped over one at a time.
    if (!gm || d.submesh >= gm->subs.size() || gm->subs[d.submesh].count == 0) {
      ++i;
      continue;
    }
    // Counts how many following items share mesh, material and submesh. For A A A B the first pass
    // draws three instances and continues at B. The comparison uses the pointers themselves, as
    // sort keys can coincide for different meshes. Among transparent items only those adjacent
    // after the distance sort are merged.
    size_t n = 1;
    if (d.instancing)
      while (i + n < items.size() && items[i + n].mesh->get() == d.mesh->get() &&
             items[i + n].material == d.material && items[i + n].submesh == d.submesh)
        ++n;
    bool inst = n > 1;
    gl::Program* p = rm.prog[inst ? 1 : 0];
    if (!p) {
      i += n;
      continue;
    }
    if (p != cur) {
      glUseProgram(p->id);
      // Uniforms stay with a program, so returning to it within the same camera needs no second
      // upload.
      if (p->frameStamp != s.stamp) {
        setFrameUniforms(*p, f);
        p->frameStamp = s.stamp;
      }
      cur = p;
      // Material and shadow uniforms belong to the program too, so after a switch they count as
      // unset.
      curMat = 0;
      curRecv = -1;
      ++r.stats_.stateChanges;
    }
    if (curMat != d.material->id()) {
      applyMaterial(s, *p, rm);
      curMat = d.material->id();
      ++r.stats_.stateChanges;
    }
    if (curRecv != d.receiveShadows) {
      set1(p->u[gl::uReceiveShadows], d.receiveShadows ? 1.0f : 0.0f);
      curRecv = d.receiveShadows;
    }
    if (gm->vao != curVao) glBindVertexArray(curVao = gm->vao);
    const auto& sub = gm->subs[d.submesh];
    if (inst) {
      s.instanceMats.clear();
      // Gathers the matrices of the run in item order, so instance k draws with the matrix of item
      // i + k.
      for (size_t k = 0; k < n; ++k) s.instanceMats.push_back(r.matrices_[items[i + k].matrix]);
      glBindBuffer(GL_ARRAY_BUFFER, gl::instanceBuffer());
      // Allocating fresh storage for each run avoids waiting for earlier draws that still read the
      // old contents.
      glBufferData(GL_ARRAY_BUFFER, s.instanceMats.size() * sizeof(Mat4), s.instanceMats.data(),
                   GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, sub.count, GL_UNSIGNED_INT,
                              (void*)(uintptr_t)(sub.first * 4), static_cast<GLsizei>(n));
      ++r.stats_.instancedDraws;
    } else {
      setM(p->u[gl::uModel], r.matrices_[d.matrix]);
      glDrawElements(GL_TRIANGLES, sub.count, GL_UNSIGNED_INT, (void*)(uintptr_t)(sub.first * 4));
    }
    ++r.stats_.drawCalls;
    i += n;
  }

  // Particles and trails, after the transparent geometry.
  if (auto* world = scene.findSystem<RenderWorld>()) {
    // The first two rows of the view rotation are the camera's right and up axes in world space;
    // quads built on them face the camera.
    Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    // Draws the quads now in s.dyn, four vertices each, with the non-instanced program. Its
    // callers fill s.dyn first, and a material without a program draws nothing.
    auto drawDyn = [&](Material* mat, size_t quads) {
      if (!quads) return;
      Resolved& rm = resolve(s, *mat);
      gl::Program* p = rm.prog[0];
      if (!p) return;
      glUseProgram(p->id);
      if (p->frameStamp != s.stamp) {
        setFrameUniforms(*p, f);
        p->frameStamp = s.stamp;
      }
      applyMaterial(s, *p, rm);
      // Has to follow applyMaterial(), which sets culling from the material; the quads should show
      // from both sides.
      glDisable(GL_CULL_FACE);
      ensureQuadIndices(s, quads);
      glBindVertexArray(s.dynVao);
      glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
      glBufferData(GL_ARRAY_BUFFER, s.dyn.size() * sizeof(DynVertex), s.dyn.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
      ++r.stats_.drawCalls;
      curMat = 0;
      cur = nullptr;
    };
    for (ParticleSystem* ps : world->particles.items) {
      if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
      s.dyn.clear();
      // Locally simulated particles move with their object; the others already hold world
      // positions, so identity leaves them alone.
      Mat4 local = ps->simulationSpace == ParticleSpace::Local
                       ? ps->transform().localToWorldMatrix()
                       : Mat4(1);
      for (const Particle& pt : ps->particles()) {
        // Runs from 0 at birth to 1 at the end of life. A lifetime of zero counts as finished,
        // which avoids the division.
        float t = pt.lifetime > 0 ? std::clamp(pt.age / pt.lifetime, 0.0f, 1.0f) : 1.0f;
        Color c(glm::mix(ps->startColor.r, ps->endColor.r, t),
                glm::mix(ps->startColor.g, ps->endColor.g, t),
                glm::mix(ps->startColor.b, ps->endColor.b, t),
                glm::mix(ps->startColor.a, ps->endColor.a, t));
        // Halved because the corners lie this far to each side of the centre.
        float size = pt.size * glm::mix(1.0f, ps->endSizeFactor, t) * 0.5f;
        Vec3 pos = Vec3(local * Vec4(pt.position, 1));
        float cr = std::cos(pt.rotation), sr = std::sin(pt.rotation);
        // Turns the two axes within the plane of the screen; at rotation 0, rx is right and ry is
        // up, each times the half size.
        Vec3 rx = (right * cr + up * sr) * size, ry = (up * cr - right * sr) * size;
        pushQuad(s.dyn, pos - rx - ry, pos + rx - ry, pos + rx + ry, pos - rx + ry, c, c, 0, 1);
      }
      Material* mat = ps->material ? ps->material.get() : s.particleMaterial.get();
      drawDyn(mat, s.dyn.size() / 4);
    }
    for (TrailRenderer* tr : world->trails.items) {
      if (!tr->isActiveAndEnabled() || tr->points().size() < 2) continue;
      s.dyn.clear();
      const auto& pts = tr->points();
      double now = tr->now();
      // The lower limit keeps the ages below from dividing by zero.
      float life = std::max(1e-4f, tr->time);
      for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const TrailPoint& a = pts[k];
        const TrailPoint& b = pts[k + 1];
        // A break leaves a gap: no quad joins this point to the one before it.
        if (b.breakBefore) continue;
        Vec3 dir = b.position - a.position;
        // Points closer than about 1e-5 units give no usable direction.
        if (glm::dot(dir, dir) < 1e-10f) continue;
        // The ribbon widens at right angles to its direction, lying flat on the point's up vector
        // for Ground and facing the camera otherwise. If that vector is parallel to the direction
        // the cross product vanishes, and the camera's right axis steps in.
        auto sideAt = [&](const TrailPoint& p) {
          Vec3 n =
              tr->alignment == TrailAlignment::Ground ? p.up : glm::normalize(camPos - p.position);
          Vec3 sd = glm::cross(n, dir);
          float l = glm::length(sd);
          return l > 1e-6f ? sd / l : right;
        };
        // Age as a share of the trail's life: born at 9, now 10, with a life of 2 gives 0.5,
        // halfway from start to end in width and colour.
        float ta = std::clamp(static_cast<float>((now - a.born) / life), 0.0f, 1.0f);
        float tb = std::clamp(static_cast<float>((now - b.born) / life), 0.0f, 1.0f);
        auto col = [&](float t) {
          return Color(glm::mix(tr->startColor.r, tr->endColor.r, t),
                       glm::mix(tr->startColor.g, tr->endColor.g, t),
                       glm::mix(tr->startColor.b, tr->endColor.b, t),
                       glm::mix(tr->startColor.a, tr->endColor.a, t));
        };
        float wa = glm::mix(tr->startWidth, tr->endWidth, ta) * 0.5f;
        float wb = glm::mix(tr->startWidth, tr->endWidth, tb) * 0.5f;
        Vec3 sa = sideAt(a) * wa, sbv = sideAt(b) * wb;
        // Raises ground trails a little so that they do not flicker against the surface at equal
        // depth. Both ends use a's up vector.
        Vec3 lift = tr->alignment == TrailAlignment::Ground ? a.up * 0.02f : Vec3(0);
        Color ca = col(ta), cb = col(tb);
        // Corners a-, b-, b+, a+ with the colour of their point.
        s.dyn.push_back({{a.position.x - sa.x + lift.x, a.position.y - sa.y + lift.y,
                          a.position.z - sa.z + lift.z},
                         {0, 0},
                         {unorm(ca.r), unorm(ca.g), unorm(ca.b), unorm(ca.a)}});
        s.dyn.push_back({{b.position.x - sbv.x + lift.x, b.position.y - sbv.y + lift.y,
                          b.position.z - sbv.z + lift.z},
                         {1, 0},
                         {unorm(cb.r), unorm(cb.g), unorm(cb.b), unorm(cb.a)}});
        s.dyn.push_back({{b.position.x + sbv.x + lift.x, b.position.y + sbv.y + lift.y,
                          b.position.z + sbv.z + lift.z},
                         {1, 1},
                         {unorm(cb.r), unorm(cb.g), unorm(cb.b), unorm(cb.a)}});
        s.dyn.push_back({{a.position.x + sa.x + lift.x, a.position.y + sa.y + lift.y,
                          a.position.z + sa.z + lift.z},
                         {0, 1},
                         {unorm(ca.r), unorm(ca.g), unorm(ca.b), unorm(ca.a)}});
      }
      Material* mat = tr->material ? tr->material.get() : s.particleMaterial.get();
      drawDyn(mat, s.dyn.size() / 4);
    }
  }

  // Post-processing and the output pass.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Must come before any pass samples t.color or t.depth, which stay out of date until then under
  // MSAA.
  t.resolve();
  GLuint source = t.color;
  if (taa && cs) {
    int prev = cs->current;
    // A pass cannot read the texture it writes, so the result goes into the other history texture.
    int next = 1 - prev;
    // Both textures are checked. If either was remade, after a resize for example, the old picture
    // is gone and the shader is told there is no history.
    bool fresh = cs->history[next].ensure(w, h, hdr);
    fresh |= cs->history[prev].ensure(w, h, hdr);
    if (fresh) cs->valid = false;
    if (gl::Program* p = gl::passProgram(gl::Pass::Taa)) {
      glBindFramebuffer(GL_FRAMEBUFFER, cs->history[next].fbo);
      glViewport(0, 0, w, h);
      glUseProgram(p->id);
      bindPostTexture(0, t.color);
      bindPostTexture(1, cs->history[prev].tex);
      bindPostTexture(2, t.depth);
      // Takes a position from this frame's clip space back to the world and on into the previous
      // frame's, to find where a still point was then.
      setM(p->u[gl::uReproject], cs->prevViewProj * glm::inverse(viewProj));
      if (p->u[gl::uTexel] >= 0) glUniform2f(p->u[gl::uTexel], 1.0f / w, 1.0f / h);
      set1(p->u[gl::uBlend], std::clamp(layer->taaBlend, 0.0f, 0.98f));
      set1(p->u[gl::uHasHistory], cs->valid ? 1.0f : 0.0f);
      set1(p->u[gl::uSharpness], std::clamp(layer->taaSharpness, 0.0f, 2.0f));
      fullscreen(s);
      // Later passes read the anti-aliased picture; without the TAA program they go on with the
      // resolved scene colour.
      source = cs->history[next].tex;
      cs->current = next;
      cs->valid = true;
    }
    cs->prevViewProj = unjittered;
  }
  float bloomIntensity = 0;
  GLuint bloomTex = 0;
  if (layer) {
    PostProcessVolume* vol = PostProcessVolume::active(scene);
    BloomSettings* bloom = vol && vol->sharedProfile ? vol->sharedProfile->bloom() : nullptr;
    if (bloom && bloom->active && bloom->intensity > 0) {
      // The upper bound matches the eight entries in bloomDown and bloomUp.
      int levels = std::clamp(static_cast<int>(bloom->diffusion), 1, 8);
      int bw = std::max(1, w / 2), bh = std::max(1, h / 2);
      int made = 0;
      gl::Program* pre = gl::passProgram(gl::Pass::BloomPrefilter);
      gl::Program* down = gl::passProgram(gl::Pass::BloomDown);
      gl::Program* upP = gl::passProgram(gl::Pass::BloomUp);
      if (pre && down && upP) {
        // The small addition keeps 0.25 / knee finite when the threshold or the soft knee is zero.
        float knee = bloom->threshold * bloom->softKnee + 1e-5f;
        for (int i = 0; i < levels; ++i) {
          // Each level halves the size: 640x360 gives 320x180 down to 10x5, and the next, 5x2, is
          // too small, so made ends at 6. The first level is exempt, so made is at least 1 and
          // indexing made - 1 below stays in range.
          if (i > 0 && (bw < 4 || bh < 4)) break;
          s.bloomDown[i].ensure(bw, bh, hdr);
          glBindFramebuffer(GL_FRAMEBUFFER, s.bloomDown[i].fbo);
          glViewport(0, 0, bw, bh);
          gl::Program* p = i == 0 ? pre : down;
          glUseProgram(p->id);
          GLuint src = i == 0 ? source : s.bloomDown[i - 1].tex;
          int sw = i == 0 ? w : s.bloomDown[i - 1].w, sh = i == 0 ? h : s.bloomDown[i - 1].h;
          bindPostTexture(0, src);
          if (p->u[gl::uTexel] >= 0) glUniform2f(p->u[gl::uTexel], 1.0f / sw, 1.0f / sh);
          // With a threshold of 1 and a soft knee of 0.5 this comes to about (1, 0.5, 1, 0.5).
          set4(p->u[gl::uThreshold],
               Vec4(bloom->threshold, bloom->threshold - knee, 2 * knee, 0.25f / knee));
          fullscreen(s);
          ++made;
          bw = std::max(1, bw / 2);
          bh = std::max(1, bh / 2);
        }
        GLuint smaller = s.bloomDown[made - 1].tex;
        // Walks back up, combining the smaller result with the level of the next size. With three
        // levels, i = 1 joins bloomDown[2] and bloomDown[1], then i = 0 joins that result and
        // bloomDown[0]. A single level skips the loop and is used directly.
        for (int i = made - 2; i >= 0; --i) {
          ColorTarget& ct = s.bloomUp[i];
          ct.ensure(s.bloomDown[i].w, s.bloomDown[i].h, hdr);
          glBindFramebuffer(GL_FRAMEBUFFER, ct.fbo);
          glViewport(0, 0, ct.w, ct.h);
          glUseProgram(upP->id);
          bindPostTexture(0, smaller);
          bindPostTexture(1, s.bloomDown[i].tex);
          if (upP->u[gl::uTexel] >= 0)
            glUniform2f(upP->u[gl::uTexel], 1.0f / s.bloomDown[i + 1].w,
                        1.0f / s.bloomDown[i + 1].h);
          fullscreen(s);
          smaller = ct.tex;
        }
        bloomTex = smaller;
        // Divided by the number of levels, so the factor falls as more of them are combined:
        // intensity 3 over 6 levels gives 1.
        bloomIntensity = bloom->intensity * 2.0f / static_cast<float>(made);
      }
    }
  }
  if (gl::Program* p = gl::passProgram(gl::Pass::Final)) {
    if (rt) {
      glBindFramebuffer(GL_FRAMEBUFFER, rt->gpuFbo);
      glViewport(0, 0, rt->gpuW, rt->gpuH);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // The window's drawable size can differ from the camera's pixel size; the full-screen pass
      // then scales the picture.
      glViewport(0, 0, display::state().drawableW, display::state().drawableH);
    }
    glUseProgram(p->id);
    bindPostTexture(0, source);
    // Without bloom the scene itself is bound, only so that the sampler has a valid texture; the
    // intensity of 0 takes it out of the sum.
    bindPostTexture(1, bloomTex ? bloomTex : source);
    set1(p->u[gl::uBloomIntensity], bloomTex ? bloomIntensity : 0.0f);
    // The screen gets display colours; a texture keeps linear light for the materials that
    // sample it.
    set1(p->u[gl::uTonemap], !rt && hdr ? 1.0f : 0.0f);
    set1(p->u[gl::uGamma], rt ? 0.0f : 1.0f);
    fullscreen(s);
  }
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace sk::render
