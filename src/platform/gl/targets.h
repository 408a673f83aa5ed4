// Platform-internal: the off-screen targets the renderer draws into.
#pragma once

#include <cstdint>

#include "platform/gl/gl.h"

namespace sk::render {

// A colour texture to draw into (post-processing steps, TAA history).
struct ColorTarget {
  GLuint fbo = 0, tex = 0;
  int w = 0, h = 0;
  bool hdr = false;
  uint32_t gen = 0;
  ~ColorTarget() { release(); }
  void release();
  // True when it had to be made (anew or at another size).
  bool ensure(int W, int H, bool HDR);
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
  void release();
  bool matches(int W, int H, int S, bool HDR) const;
  void make(int W, int H, int S, bool HDR);
  GLuint drawFbo() const { return samples ? msFbo : fbo; }
  // Multisampled colour and depth into the textures.
  void resolve();
};

}  // namespace sk::render
