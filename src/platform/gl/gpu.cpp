// The GL half's life: its buffers and textures, made with the context and dropped with it.
#include "platform/gl/gpu.h"

#include "platform/gl/gpu_state.h"
#include "platform/render/gpu_resources.h"

namespace sk::render {

Gpu::Gpu(Renderer& rr) : r(rr), st(std::make_unique<GpuState>()) {
  st->engine = &r.engine();
}
Gpu::~Gpu() {
  shutdown();
}

bool Gpu::init() {
  GpuState& s = *st;
  glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
  // A few dozen draws a part: fewer parts keep the threads waiting, more cost each a new bin set.
  s.flushEvery = gpu::threadedSoftwareRasteriser() ? 24 : 0;
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  s.screenDepth = depthBits >= 16;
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
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        reinterpret_cast<void*>(offsetof(DynVertex, p)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        reinterpret_cast<void*>(offsetof(DynVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynVertex),
                        reinterpret_cast<void*>(offsetof(DynVertex, c)));
  glVertexAttrib4f(1, 0, 1, 0, 0);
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
  for (auto p : {gl::Pass::Sky, gl::Pass::Final, gl::Pass::Depth})
    if (!gl::passProgram(p)) return false;
  return true;
}

void Gpu::shutdown() {
  if (!st) return;
  GpuState& s = *st;
  s.targets.clear();
  for (auto& t : s.bloomDown) t.release();
  for (auto& t : s.bloomUp) t.release();
  s.smoothInput.release();
  if (gpu::contextAlive()) {
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteVertexArrays(1, &s.dynVao);
    glDeleteBuffers(1, &s.dynVbo);
    glDeleteBuffers(1, &s.quadIbo);
    glDeleteTextures(1, &s.shadowTex);
    glDeleteFramebuffers(1, &s.shadowFbo);
  }
  s.emptyVao = s.dynVao = s.dynVbo = s.quadIbo = s.shadowTex = s.shadowFbo = 0;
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

void Gpu::endFrame() {
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sk::render
