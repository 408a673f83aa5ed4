/*
 * Builds and frees the off-screen framebuffers and the images behind them. Each target remembers
 * the context generation its GL names were made in, so that a new context leads to a rebuild
 * instead of the use of dead names. ColorTarget::ensure() compares and rebuilds in one call, while
 * a SceneTarget is tested with matches() and built with make(). With samples above 0, the scene
 * textures receive the picture only in resolve().
 */
#include "platform/gl/targets.h"

#include "platform/core/log.h"
#include "platform/render/gpu_resources.h"

namespace sk::render {
namespace {

// GL names belong to the context that made them: in a later context the same numbers can stand for
// new objects, which a delete would destroy.
bool sameContext(uint32_t gen) {
  return gpu::contextAlive() && gen == gpu::contextGeneration();
}

}  // namespace

void ColorTarget::release() {
  if (fbo && sameContext(gen)) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
  }
  fbo = tex = 0;
  w = h = 0;
}

// True also means that the old picture is gone and the new framebuffer is left bound; false
// changes no binding.
bool ColorTarget::ensure(int W, int H, bool HDR) {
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

void SceneTarget::release() {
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
  // Size and format keep their old values, yet matches() fails from here on because it tests fbo
  // first.
  fbo = color = depth = msFbo = msColor = msDepth = 0;
}

bool SceneTarget::matches(int W, int H, int S, bool HDR) const {
  return fbo && w == W && h == H && samples == S && hdr == HDR && gen == gpu::contextGeneration();
}

void SceneTarget::make(int W, int H, int S, bool HDR) {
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
    // Has to be the depth texture's format, or the depth blit in resolve() raises a GL error.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      logError("renderer: the ", samples, "x multisampled target is incomplete");
  }
}

void SceneTarget::resolve() {
  if (!samples) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Depth may only be blitted with GL_NEAREST, even at equal size.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

}  // namespace sk::render
