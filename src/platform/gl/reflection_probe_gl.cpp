/*
 * Creates, fills and deletes the cube maps of reflection probes, and passes the nearest finished
 * probe to a camera's frame uniforms. A cube map is identified by its texture number together with
 * the context generation it was made in, since a number from a lost context means nothing in the
 * next one. Faces are copied one at a time from a render texture, and the mips are rebuilt on
 * request.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/gl/gl.h"
#include "platform/gl/gpu.h"
#include "platform/gl/gpu_state.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/reflection_probe.h"
#include "platform/render/reflection_probe_gpu.h"

namespace sk::gpu {

// The caller must store the returned texture in place of current, as the old one may have been
// deleted. Without a context it returns 0 and leaves generation and size alone.
uint32_t ensureCubeMap(uint32_t current, uint32_t& generation, int& size, int want) {
  if (!contextAlive()) return 0;
  if (current && generation == contextGeneration() && size == want) return current;
  deleteCubeMap(current, generation);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // This unit lies past the three post-processing units that link() assigns, so their bindings are
  // not disturbed.
  glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + 3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, tex);
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, want, want, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  // The minifying filter reads mips, and a texture without its full chain counts as incomplete and
  // cannot be sampled properly.
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  // Desktop GL filters across face edges only when asked; GLES 3 always does.
  if (gl::isDesktop()) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  generation = contextGeneration();
  size = want;
  return tex;
}

void copyToCubeFace(RenderTexture& rt, uint32_t cube, int face, bool refreshMips) {
  if (!contextAlive() || !cube || !prepareRenderTexture(rt)) return;
  // Faces are square: a 256 by 128 render texture gives the 128 by 128 block at its lower left.
  int n = std::min(rt.gpuW, rt.gpuH);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, rt.gpuFbo);
  glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + 3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(face, 0, 5), 0, 0, 0, 0, 0, n, n);
  // Rougher surfaces read smaller mips: blurrier reflections for free.
  if (refreshMips) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void deleteCubeMap(uint32_t cube, uint32_t generation) {
  // After a context change the same number may name another texture, so a stale one is left alone.
  if (!cube || !contextAlive() || generation != contextGeneration()) return;
  GLuint t = cube;
  glDeleteTextures(1, &t);
}

}  // namespace sk::gpu

namespace sk::render {

void Gpu::setProbeUniforms(const CameraPass& c) {
  FrameUniforms& f = st->fu;
  ReflectionProbe* p = ReflectionProbe::nearest(c.scene, c.camPos);
  glActiveTexture(GL_TEXTURE0 + gl::kUnitProbe);
  // Zeroed info turns the probe off: its first component is 1 only when a probe is in use.
  if (!p || !p->complete()) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    f.probePos = Vec4(0);
    f.probeInfo = Vec4(0);
    return;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, p->cubeTexture());
  f.probePos = Vec4(p->transform().position(), p->radius);
  // The index of the smallest mip: a face of 128 gives 7. The lower bound of 1 avoids the
  // logarithm of zero.
  float mips = std::log2(static_cast<float>(std::max(1, p->faceSize())));
  f.probeInfo = Vec4(1, p->intensity, mips, 0);
}

}  // namespace sk::render
