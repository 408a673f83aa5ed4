// Post-processing of a camera's picture: temporal anti-aliasing, bloom, and the output pass
// (tone mapping and gamma for the screen) into the screen or the camera's texture.
#include <algorithm>

#include "platform/core/scene.h"
#include "platform/gl/gpu.h"
#include "platform/gl/gpu_state.h"
#include "platform/gl/pass_times.h"
#include "platform/render/camera.h"
#include "platform/render/display_state.h"
#include "platform/render/post_process.h"

namespace sk::render {
namespace {

using namespace passes;

void setTexel(gl::Program& p, int w, int h) {
  set2(p.u[gl::uTexel], 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
}

}  // namespace

void Gpu::postProcess(CameraPass& c) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (c.direct) return;
  beginTimedPass(TimedPass::Output);
  c.target->resolve();
  GLuint source = c.target->color;
  if (c.taa) {
    beginTimedPass(TimedPass::Taa);
    source = resolveTaa(c, source);
  }
  float bloomIntensity = 0;
  beginTimedPass(TimedPass::Bloom);
  GLuint bloomTex = c.layer && !c.displayOut ? drawBloom(c, source, bloomIntensity) : 0;
  beginTimedPass(TimedPass::Output);
  drawOutput(c, source, bloomTex, bloomIntensity);
  endTimedPass();
}

// Blends the jittered frame into the camera's history; returns the texture to go on with.
GLuint Gpu::resolveTaa(CameraPass& c, GLuint source) {
  CameraState& cs = *c.history;
  int prev = cs.current;
  int next = 1 - prev;
  bool fresh = cs.history[next].ensure(c.w, c.h, c.hdr);
  fresh |= cs.history[prev].ensure(c.w, c.h, c.hdr);
  if (fresh) cs.valid = false;
  if (gl::Program* p = gl::passProgram(gl::Pass::Taa)) {
    glBindFramebuffer(GL_FRAMEBUFFER, cs.history[next].fbo);
    glViewport(0, 0, c.w, c.h);
    glUseProgram(p->id);
    bindPostTexture(0, c.target->color);
    bindPostTexture(1, cs.history[prev].tex);
    bindPostTexture(2, c.target->depth);
    setM(p->u[gl::uReproject], cs.prevViewProj * glm::inverse(c.viewProj));
    setTexel(*p, c.w, c.h);
    set1(p->u[gl::uBlend], std::clamp(c.layer->taaBlend, 0.0f, 0.98f));
    set1(p->u[gl::uHasHistory], cs.valid ? 1.0f : 0.0f);
    set1(p->u[gl::uSharpness], std::clamp(c.layer->taaSharpness, 0.0f, 2.0f));
    fullscreen(*st);
    source = cs.history[next].tex;
    cs.current = next;
    cs.valid = true;
  }
  cs.prevViewProj = c.unjittered;
  return source;
}

// The bright light blurred over a chain of halving targets and back up; 0 when the active
// volume has no bloom.
GLuint Gpu::drawBloom(const CameraPass& c, GLuint source, float& intensity) {
  GpuState& s = *st;
  BloomSettings* bloom = activeBloom(c.scene);
  if (!bloom) return 0;
  gl::Program* pre = gl::passProgram(gl::Pass::BloomPrefilter);
  gl::Program* down = gl::passProgram(gl::Pass::BloomDown);
  gl::Program* upP = gl::passProgram(gl::Pass::BloomUp);
  if (!pre || !down || !upP) return 0;
  int levels = std::clamp(static_cast<int>(bloom->diffusion), 1, 8);
  int bw = std::max(1, c.w / 2), bh = std::max(1, c.h / 2);
  int made = 0;
  float knee = bloom->threshold * bloom->softKnee + 1e-5f;
  for (int i = 0; i < levels; ++i) {
    if (i > 0 && (bw < 4 || bh < 4)) break;
    s.bloomDown[i].ensure(bw, bh, c.hdr);
    glBindFramebuffer(GL_FRAMEBUFFER, s.bloomDown[i].fbo);
    glViewport(0, 0, bw, bh);
    gl::Program* p = i == 0 ? pre : down;
    glUseProgram(p->id);
    bindPostTexture(0, i == 0 ? source : s.bloomDown[i - 1].tex);
    setTexel(*p, i == 0 ? c.w : s.bloomDown[i - 1].w, i == 0 ? c.h : s.bloomDown[i - 1].h);
    set4(p->u[gl::uThreshold],
         Vec4(bloom->threshold, bloom->threshold - knee, 2 * knee, 0.25f / knee));
    fullscreen(s);
    ++made;
    bw = std::max(1, bw / 2);
    bh = std::max(1, bh / 2);
  }
  GLuint smaller = s.bloomDown[made - 1].tex;
  for (int i = made - 2; i >= 0; --i) {
    ColorTarget& ct = s.bloomUp[i];
    ct.ensure(s.bloomDown[i].w, s.bloomDown[i].h, c.hdr);
    glBindFramebuffer(GL_FRAMEBUFFER, ct.fbo);
    glViewport(0, 0, ct.w, ct.h);
    glUseProgram(upP->id);
    bindPostTexture(0, smaller);
    bindPostTexture(1, s.bloomDown[i].tex);
    setTexel(*upP, s.bloomDown[i + 1].w, s.bloomDown[i + 1].h);
    fullscreen(s);
    smaller = ct.tex;
  }
  intensity = bloom->intensity * 2.0f / static_cast<float>(made);
  return smaller;
}

void Gpu::drawOutput(const CameraPass& c, GLuint source, GLuint bloomTex, float bloomIntensity) {
  if (c.fxaa && !c.displayOut && !c.rt) {
    // Tone mapped first: the smoothing works on display colours (a mirror's texture keeps its
    // linear light and is smoothed as it is).
    ColorTarget& t = st->smoothInput;
    t.ensure(c.w, c.h, false);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, c.w, c.h);
    drawFinal(c, source, bloomTex, bloomIntensity);
    source = t.tex;
  }
  if (c.rt) {
    glBindFramebuffer(GL_FRAMEBUFFER, c.rt->gpuFbo);
    glViewport(0, 0, c.rt->gpuW, c.rt->gpuH);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, display::state().drawableW, display::state().drawableH);
  }
  if (!c.fxaa) {
    drawFinal(c, source, bloomTex, bloomIntensity);
    return;
  }
  if (gl::Program* p = gl::passProgram(gl::Pass::Fxaa)) {
    glUseProgram(p->id);
    bindPostTexture(0, source);
    fullscreen(*st);
  }
}

// Tone mapping, gamma and bloom into the bound target; scenes drawn in display colours are only
// copied (the output pass's branches cost a software rasteriser either way).
void Gpu::drawFinal(const CameraPass& c, GLuint source, GLuint bloomTex, float bloomIntensity) {
  gl::Program* p = gl::passProgram(c.displayOut ? gl::Pass::Copy : gl::Pass::Final);
  if (!p) return;
  glUseProgram(p->id);
  bindPostTexture(0, source);
  bindPostTexture(1, bloomTex ? bloomTex : source);
  set1(p->u[gl::uBloomIntensity], bloomTex ? bloomIntensity : 0.0f);
  // The screen gets display colours; a texture keeps linear light for the materials that
  // sample it.
  set1(p->u[gl::uTonemap], !c.rt && c.hdr ? 1.0f : 0.0f);
  set1(p->u[gl::uGamma], c.rt || c.displayOut ? 0.0f : 1.0f);
  fullscreen(*st);
}

}  // namespace sk::render
