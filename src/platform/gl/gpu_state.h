// Platform-internal: what the GL half of the renderer keeps between draws, and the small GL
// helpers its passes share.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/gl/gl.h"
#include "platform/gl/targets.h"
#include "platform/render/material.h"

namespace sk {
struct BloomSettings;
class Engine;
class Light;
class Scene;
namespace render {

// A material as the GPU draws it, rebuilt when the material's version moves.
struct Resolved {
  uint64_t version = 0;
  uint32_t lightingBits = ~0u;  // the quality level's lighting it was resolved for
  std::string shader;
  uint32_t variant = 0;              // the level's and the material's keyword bits
  bool premultiplyOnScreen = false;  // added light screened on in display colours
  bool reflective = false;           // mixes in a planar mirror's picture
  // By (instanced ? 1 : 0) | (display colours ? 2 : 0) | (a reflection's camera ? 4 : 0) |
  // (tone mapped ? 8 : 0) | (its mirror missing ? 16 : 0), linked on first use.
  gl::Program* prog[32] = {};
  bool linked[32] = {};
  int queue = kQueueGeometry;
  GLenum src = GL_ONE, dst = GL_ZERO;
  bool blend = false, zwrite = true;
  bool additive = false;  // adds light (destination factor one)
  bool alphaTest = false;
  int cull = 2;  // 0 off, 1 front, 2 back
  Vec4 color{1}, emission{0}, st{1, 1, 0, 0};
  float gloss = 0.5f, metallic = 0, cutoff = 0.5f, clearCoat = 0, reflectivity = 0.5f, flipX = 1;
  std::shared_ptr<Texture> mainTex;
  std::string reflectionName;
  // Rim light and the decal layer (the car viewer's paints); 0 turns each off.
  float rimAmt = 0, rimPwr = 3, decAmt = 0;
  Vec4 rimColor{1}, decalColor{1};
};

struct FrameUniforms {
  Mat4 viewProj{1};
  Vec3 cameraPos{0};
  Vec2 viewport{1};
  Vec3 sunDir{0, 1, 0}, sunColor{0};
  Vec3 ambSky, ambEq, ambGround;
  Vec3 skyTop, skyHorizon, skyGround;
  float reflIntensity = 1;
  Vec4 fogColor;
  Vec3 fogParams;
  Mat4 shadowMatrix{1};
  Vec4 shadowParams{0};
  Vec4 shadowRange{0};
  float displayTonemap = 1;  // display colours: tone mapped (HDR cameras) or gamma alone
  // The cube-map reflection probe nearest the camera: position and radius; on, intensity and
  // the mip level of the roughest reflection.
  Vec4 probePos{0};
  Vec4 probeInfo{0};
};

// Particles and trails: camera-facing quads built on the CPU each frame.
struct DynVertex {
  float p[3];
  float uv[2];
  uint8_t c[4];
};

// What a camera keeps between frames: the TAA history.
struct CameraState {
  ColorTarget history[2];
  int current = 0;
  bool valid = false;
  Mat4 prevViewProj{1};
  uint32_t frameIndex = 0;
};

struct GpuState {
  GLuint emptyVao = 0;
  GLuint dynVao = 0, dynVbo = 0, quadIbo = 0;
  size_t quadCapacity = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  bool shadowOn = false;
  FrameUniforms fu;
  Mat4 shadowMatrix{1};
  Vec4 shadowParams{0};
  Vec4 shadowRange{0};
  std::shared_ptr<Texture> white, black;
  std::vector<std::unique_ptr<SceneTarget>> targets;
  ColorTarget bloomDown[8], bloomUp[8];
  ColorTarget smoothInput;  // the tone-mapped picture that edge smoothing reads
  std::unordered_map<uint32_t, Resolved> materials;
  std::shared_ptr<Material> particleMaterial;
  uint64_t frame = 0, stamp = 0;
  bool hdrOk = true;
  bool screenDepth = false;  // the window's framebuffer has a depth buffer
  int maxSamples = 0;
  // llvmpipe rasterises only what has been flushed, on its own threads, while the vertices are
  // shaded and binned on this one: handing the frame over in parts lets both work at once.
  int flushEvery = 0;  // draws; 0: at the end of the frame only (GPUs, where a flush can split a
                       // tiler's pass)
  int drawsSinceFlush = 0;
  std::vector<DynVertex> dyn;
  std::vector<Mat4> instanceMats;
  Scene* scene = nullptr;
  Light* sun = nullptr;
  Engine* engine = nullptr;  // whose quality, sky and global textures the frames use
};

namespace passes {

Resolved& resolve(GpuState& s, Material& m);
// Which of a material's programs a draw takes.
struct ProgramPick {
  bool instanced = false;
  bool display = false;     // writes display colours
  bool reflection = false;  // for a reflection's camera
  bool tonemap = false;     // with display: the camera tone-maps
  bool noMirror = false;    // a reflective material without its mirror: a standard one
};
gl::Program* programOf(Resolved& r, ProgramPick pick);
// A reflective material whose mirror drew nothing for this camera.
bool mirrorMissing(GpuState& s, const Resolved& r, bool reflection);
// Material uniforms, textures, blending, depth writes and culling.
void applyMaterial(GpuState& s, gl::Program& p, Resolved& m, bool display);
void loadFrameUniforms(gl::Program& p, const FrameUniforms& f);
void loadLightShares(gl::Program& p, const FrameUniforms& f, uint16_t light);
// Frame uniforms once per program and camera.
void useProgram(GpuState& s, gl::Program& p);
// A target for the camera's scene: reused while its size and kind match.
SceneTarget& sceneTarget(GpuState& s, int w, int h, int samples, bool hdr, bool screen);
// One triangle over the whole viewport.
void fullscreen(GpuState& s);
void bindPostTexture(int slot, GLuint tex);
// The scene's bloom when a volume turns it on, else nullptr.
BloomSettings* activeBloom(Scene& s);

inline void set4(GLint loc, Vec4 v) {
  if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}
inline void set3(GLint loc, Vec3 v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
inline void set2(GLint loc, float x, float y) {
  if (loc >= 0) glUniform2f(loc, x, y);
}
inline void set1(GLint loc, float v) {
  if (loc >= 0) glUniform1f(loc, v);
}
inline void setM(GLint loc, const Mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

}  // namespace passes
}  // namespace render
}  // namespace sk
