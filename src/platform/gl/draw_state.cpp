// GL state for draws: materials resolved to programs and uniforms, frame uniforms, targets.
#include <algorithm>

#include "platform/gl/gpu_state.h"
#include "platform/gl/pass_times.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/graphics.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/reflection_probe.h"

namespace sk::render::passes {
namespace {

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

void bindTexture(int unit, Texture* t, Texture* fallback, const QualityLevel& level) {
  uint32_t id = t ? gpu::textureFor(*t, level) : 0;
  if (!id) id = gpu::textureFor(*fallback, level);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
}

// The program keywords that the quality level and the scene's fog ask for.
uint32_t levelVariant(const Quality& quality) {
  const QualityLevel& q = quality.current();
  uint32_t v = quality.fog().enabled ? gl::kFog : 0u;
  if (!ReflectionProbe::blurredMirrors(quality.level())) v |= gl::kSharpMirror;
  // Lit at the vertices, the shadow looked up once per pixel: hard shadows at either setting.
  if (q.lighting == LightingQuality::PerVertex)
    return v | gl::kVertexLit | (q.shadows != ShadowQuality::Disable ? gl::kShadows : 0u);
  if (q.shadows == ShadowQuality::All) v |= gl::kSoftShadows;
  if (q.shadows == ShadowQuality::HardOnly) v |= gl::kShadows;
  // Lit per pixel: the sun's highlights on glossy surfaces (highlightPerPixel); the rest of the
  // light, which changes slowly across a surface, from the vertices, as at the levels below but
  // with the reflections over the texel.
  return v | gl::kVertexLit | gl::kLightApart;
}

// A highlight narrow enough to fall between the vertices: glossy, metal or varnished. On matte
// surfaces the sun's broad sheen from the vertices draws the same picture.
bool highlightPerPixel(const Material& m) {
  return m.getFloat("_Glossiness") >= 0.5f || m.getFloat("_Metallic") > 0 ||
         m.getFloat("_ClearCoat") > 0;
}

// A mirror blurred by less than a texel of its picture (up to 1000 lines high) reads it in one
// tap: the fragment shader's taps lie rough^2 x 0.04 of the screen apart.
bool mirrorSharpEnough(const Material& m) {
  float rough = std::clamp(1 - m.getFloat("_Glossiness"), 0.04f, 1.0f);
  return rough * rough * 0.04f < 1e-3f;
}

// What a reflection's camera (a mirror, a cube probe's face) draws with: lit at the vertices
// with one shadow tap. Its picture is seen small, blurred or mixed into a surface, where the
// sun's light per pixel shows nothing for its cost.
uint32_t reflectionVariant(uint32_t v) {
  bool shadows = v & (gl::kShadows | gl::kSoftShadows);
  v &= ~(gl::kShadows | gl::kSoftShadows | gl::kLightApart | gl::kSunHighlight);
  return v | gl::kVertexLit | (shadows ? gl::kShadows : 0u);
}

// The ends of the span of texels the display-colour shaders fit their curve over, as the pixels
// read them (the square root of linear light): at least a tenth apart.
void setTexelSpan(gl::Program& p, const Texture& t) {
  Vec3 lo, hi;
  for (int c = 0; c < 3; ++c) {
    float a = t.texelSpan[0][c], b = t.texelSpan[1][c];
    float mid = std::clamp((a + b) * 0.5f, 0.05f, 0.95f), half = std::max((b - a) * 0.5f, 0.05f);
    lo[c] = std::max(mid - half, 0.0f);
    hi[c] = std::min(mid + half, 1.0f);
  }
  set3(p.u[gl::uTexelLow], lo);
  set3(p.u[gl::uTexelHigh], hi);
}

}  // namespace

// A reflection's camera (a cube probe's face) draws reflective surfaces without their mirror: the
// picture published is another camera's, drawn only where that camera sees the surfaces.
bool mirrorMissing(GpuState& s, const Resolved& r, bool reflection) {
  return r.reflective && (reflection || !graphics::globalTexture(*s.engine, r.reflectionName));
}

Resolved& resolve(GpuState& s, Material& m) {
  Resolved& r = s.materials[m.id()];
  uint32_t lighting = levelVariant(quality(*s.engine));
  if (r.version == m.version() && r.lightingBits == lighting) return r;
  r.version = m.version();
  r.lightingBits = lighting;
  uint32_t v = lighting;
  r.alphaTest = m.isKeywordEnabled("_ALPHATEST_ON");
  if (r.alphaTest) v |= gl::kAlphaTest;
  if (m.isKeywordEnabled("_ALPHAPREMULTIPLY_ON")) v |= gl::kPremultiply;
  r.mainTex = m.getTexture("_MainTex");
  if (r.mainTex && !render::leftOut().textures) v |= gl::kTextured;
  if (m.getFloat("_ClearCoat") > 0) v |= gl::kClearCoat;
  if (m.getFloat("_RimAmt") > 0) v |= gl::kRim;
  if (m.getFloat("_DecAmt") > 0) v |= gl::kDecal;
  if (m.getFloat("_BakedShadows") > 0 && (v & (gl::kShadows | gl::kSoftShadows)))
    v |= gl::kBakedShadows;
  int src = m.getInt("_SrcBlend"), dst = m.getInt("_DstBlend");
  // Added light in display colours would clip at white where it overlaps: it is screened onto
  // what is below instead, pre-multiplied by its alpha.
  r.additive = dst == kBlendOne && (src == kBlendOne || src == kBlendSrcAlpha);
  r.shader = m.shader();
  // An unlit surface has no light to work out per pixel: the levels lighting per pixel draw it
  // as the vertex-lit ones do, with their own shadow taps (soft ones too).
  if (r.shader == "Unlit")
    v &= ~gl::kLightApart;
  else if ((v & gl::kLightApart) && highlightPerPixel(m))
    v |= gl::kSunHighlight;
  if (r.shader == "Reflective" && mirrorSharpEnough(m)) v |= gl::kSharpMirror;
  r.variant = v;
  r.premultiplyOnScreen = r.additive && src == kBlendSrcAlpha;
  for (bool& l : r.linked) l = false;
  r.queue = m.renderQueue();
  r.src = blendFactor(src);
  r.dst = blendFactor(dst);
  r.blend = !(src == kBlendOne && dst == kBlendZero);
  r.zwrite = m.getInt("_ZWrite") != 0;
  r.cull = m.hasProperty("_Cull") ? m.getInt("_Cull") : 2;
  r.color = m.getColor("_Color").vec();
  r.emission = m.getColor("_EmissionColor").vec();
  Color st = m.hasProperty("_MainTex_ST") ? m.getColor("_MainTex_ST") : Color(1, 1, 0, 0);
  r.st = st.vec();
  r.gloss = m.getFloat("_Glossiness");
  r.metallic = m.getFloat("_Metallic");
  r.cutoff = m.getFloat("_Cutoff");
  r.clearCoat = m.getFloat("_ClearCoat");
  r.reflectivity = m.hasProperty("_Reflectivity") ? m.getFloat("_Reflectivity") : 0.5f;
  r.flipX = m.hasProperty("_FlipX") ? m.getFloat("_FlipX") : 1.0f;
  int id = m.hasProperty("_ReflectionID") ? m.getInt("_ReflectionID") : 1;
  r.reflectionName = "_PlanarReflectionsTex" + std::to_string(id);
  r.reflective = r.shader == "Reflective";
  r.rimAmt = m.getFloat("_RimAmt");
  r.rimPwr = m.hasProperty("_RimPwr") ? m.getFloat("_RimPwr") : 3.0f;
  r.rimColor = m.hasProperty("_RimColor") ? m.getColor("_RimColor").vec() : Vec4(1);
  r.decAmt = m.getFloat("_DecAmt");
  r.decalColor = m.hasProperty("_DecalColor") ? m.getColor("_DecalColor").vec() : Vec4(1);
  return r;
}

// Linked on first use: of the sixteen kinds a material may be drawn in, a frame uses few.
gl::Program* programOf(Resolved& r, ProgramPick pick) {
  uint32_t k = (pick.instanced ? 1 : 0) | (pick.display ? 2 : 0) | (pick.reflection ? 4 : 0) |
               (pick.display && pick.tonemap ? 8 : 0) | (pick.noMirror ? 16 : 0);
  if (r.linked[k]) return r.prog[k];
  uint32_t v = pick.reflection ? reflectionVariant(r.variant) : r.variant;
  if (pick.instanced) v |= gl::kInstanced;
  if (pick.display) v |= gl::kDisplayOut | (pick.tonemap ? gl::kTonemap : 0u);
  if (pick.display && r.premultiplyOnScreen) v |= gl::kPremultiply;
  if (pick.noMirror) v |= gl::kNoMirrors;
  r.prog[k] = gl::program(r.shader, v);
  r.linked[k] = true;
  return r.prog[k];
}

void applyMaterial(GpuState& s, gl::Program& p, Resolved& m, bool display) {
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
  const QualityLevel& level = quality(*s.engine).current();
  bindTexture(gl::kUnitMain, m.mainTex.get(), s.white.get(), level);
  if (p.u[gl::uTexelLow] >= 0) setTexelSpan(p, m.mainTex ? *m.mainTex : *s.white);
  if (p.u[gl::uReflectionTex] >= 0) {
    auto t = graphics::globalTexture(*s.engine, m.reflectionName);
    bindTexture(gl::kUnitReflection, t.get(), s.black.get(), level);
    // No reflection this camera (ignored, or no probe): the surface reflects its environment.
    set1(p.u[gl::uHasPlanar], t ? 1.0f : 0.0f);
  }
  set1(p.u[gl::uRimAmt], m.rimAmt);
  set1(p.u[gl::uRimPwr], m.rimPwr);
  set4(p.u[gl::uRimColor], m.rimColor);
  set1(p.u[gl::uDecAmt], m.decAmt);
  set4(p.u[gl::uDecalColor], m.decalColor);
  if (m.blend) {
    glEnable(GL_BLEND);
    if (display && m.additive)
      glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    else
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

void loadFrameUniforms(gl::Program& p, const FrameUniforms& f) {
  setM(p.u[gl::uViewProj], f.viewProj);
  if (p.u[gl::uInvViewProj] >= 0) setM(p.u[gl::uInvViewProj], glm::inverse(f.viewProj));
  set3(p.u[gl::uCameraPos], f.cameraPos);
  set2(p.u[gl::uViewport], f.viewport.x, f.viewport.y);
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
  set4(p.u[gl::uShadowRange], f.shadowRange);
  set1(p.u[gl::uDisplayTonemap], f.displayTonemap);
  set4(p.u[gl::uProbePos], f.probePos);
  set4(p.u[gl::uProbeInfo], f.probeInfo);
  p.light = gl::kFullLight;
}

// The sun and the sky's light as a draw's shares of them (DrawItem::light) leave them; the
// program keeps what it holds until the next draw that wants other shares.
void loadLightShares(gl::Program& p, const FrameUniforms& f, uint16_t light) {
  float sun = static_cast<float>(light >> 8) / 255, sky = static_cast<float>(light & 0xff) / 255;
  set3(p.u[gl::uSunColor], f.sunColor * sun);
  set3(p.u[gl::uAmbientSky], f.ambSky * sky);
  set3(p.u[gl::uAmbientEquator], f.ambEq * sky);
  set3(p.u[gl::uAmbientGround], f.ambGround * sky);
  set1(p.u[gl::uReflectionIntensity], f.reflIntensity * sky);
  set4(p.u[gl::uProbeInfo], {f.probeInfo.x, f.probeInfo.y * sky, f.probeInfo.z, f.probeInfo.w});
  p.light = light;
}

void useProgram(GpuState& s, gl::Program& p) {
  glUseProgram(p.id);
  if (p.frameStamp != s.stamp) {
    loadFrameUniforms(p, s.fu);
    p.frameStamp = s.stamp;
  }
}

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

BloomSettings* activeBloom(Scene& s) {
  PostProcessVolume* vol = PostProcessVolume::active(s);
  BloomSettings* bloom = vol && vol->sharedProfile ? vol->sharedProfile->bloom() : nullptr;
  return bloom && bloom->active && bloom->intensity > 0 ? bloom : nullptr;
}

void fullscreen(GpuState& s) {
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void bindPostTexture(int slot, GLuint tex) {
  glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + slot);
  glBindTexture(GL_TEXTURE_2D, tex);
}

}  // namespace sk::render::passes
