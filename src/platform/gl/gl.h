// Platform-internal: OpenGL (3.3 core, using only what GLES 3.0 also has) through libepoxy,
// and the renderer's compiled programs.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/mesh_data.h"

namespace sk::gl {

// Uniforms every program may have; absent ones read -1.
enum Uniform {
  uModel,
  uViewProj,
  uInvViewProj,
  uCameraPos,
  uViewport,
  uColor,
  uEmission,
  uGlossiness,
  uMetallic,
  uCutoff,
  uClearCoat,
  uReflectivity,
  uFlipX,
  uMainTex,
  uMainTexST,
  uReflectionTex,
  uHasTexture,
  uReceiveShadows,
  uShadowMap,
  uShadowMatrix,
  uShadowParams,
  uSunDir,
  uSunColor,
  uAmbientSky,
  uAmbientEquator,
  uAmbientGround,
  uSkyTop,
  uSkyHorizon,
  uSkyGround,
  uReflectionIntensity,
  uFogColor,
  uFogParams,
  uSkyColor,
  uHorizonColor,
  uGroundColor,
  uExponent,
  uSunSize,
  uSource,
  uBase,
  uBloom,
  uTexel,
  uThreshold,
  uBloomIntensity,
  uTonemap,
  uGamma,
  uCurrent,
  uHistory,
  uDepth,
  uReproject,
  uBlend,
  uHasHistory,
  uSharpness,
  uDisplayTonemap,
  uRimAmt,
  uRimPwr,
  uRimColor,
  uDecAmt,
  uDecalColor,
  uHasPlanar,
  uProbeCube,
  uProbePos,
  uProbeInfo,
  uShadowRange,
  uGrid,
  uSunPatch,
  uTexelLow,
  uTexelHigh,
  kUniformCount
};

// Texture units: 0 main texture, 1 shadow map, 2 reflection, 3.. post inputs, 8 the cube-map
// reflection probe.
enum Unit { kUnitMain = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitPost0 = 3, kUnitProbe = 8 };

// A draw's shares of the sun's and the sky's light, a byte each (sun high): all of both.
inline constexpr uint16_t kFullLight = 0xffff;

struct Program {
  GLuint id = 0;
  GLint u[kUniformCount];
  uint64_t frameStamp = 0;      // the camera whose frame uniforms it holds
  uint16_t light = kFullLight;  // the sun and sky shares its light uniforms hold (DrawItem::light)
  bool fallback = false;
};

// Keyword bits of program variants.
enum Variant : uint32_t {
  kAlphaTest = 1,
  kPremultiply = 2,
  kInstanced = 4,
  kTextured = 8,     // samples _MainTex (else the material is its colour alone)
  kVertexLit = 16,   // lights each vertex (the sun's highlights may add per pixel)
  kDisplayOut = 32,  // writes display colours (tone mapped, gamma): no output pass follows
  // What the lit shaders leave out unless asked: a software rasteriser (and many phone GPUs)
  // pays for both sides of a branch, so each is compiled in or out.
  kShadows = 64,       // one shadow tap
  kSoftShadows = 128,  // four
  kClearCoat = 256,
  kFog = 512,
  // At the levels that light per pixel: the reflections, highlights and emission worked out at
  // the vertices are added over the texel, not scaled by it, as the light per pixel has them.
  kLightApart = 1024,
  kSharpMirror = 2048,    // the planar reflection in one tap, unblurred
  kSunHighlight = 4096,   // with kLightApart: the sun's highlights worked out per pixel
  kRim = 8192,            // the material's rim light (_RimAmt above 0)
  kDecal = 16384,         // the material's decal stripes (_DecAmt above 0)
  kBakedShadows = 32768,  // an unlit surface with its light baked in takes the sun's shadow
  kTonemap = 65536,       // with kDisplayOut: the camera tone-maps (else gamma alone)
  kNoMirrors = 131072,    // a reflective surface without its mirror: a standard one
};

// The program of a shader by name and variant; the fallback (magenta) for unknown shaders and
// shaders that do not compile (logged once each).
Program* program(const std::string& shader, uint32_t variant);
// Built-in programs for passes.
enum class Pass {
  Depth,
  DepthInstanced,
  Sky,
  SkyDisplay,
  SkyGrid,
  SkyGridDisplay,
  BloomPrefilter,
  BloomDown,
  BloomUp,
  Taa,
  Final,
  Copy,
  Fxaa
};
Program* passProgram(Pass p);
// Drops every program (the context is going away).
void dropPrograms();
bool isDesktop();

// Vertex layout of every mesh: position, normal, uv, colour (RGBA8), 36 bytes.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Sub {
    uint32_t first = 0, count = 0;
  };
  std::vector<Sub> subs;
  uint64_t version = ~0ull;
  std::weak_ptr<MeshData> source;
  uint32_t id = 0;
};
GpuMesh* meshFor(const std::shared_ptr<MeshData>& m);
// Frees the GPU copies of meshes that no longer exist.
void sweepMeshes();
void dropMeshes();
// A 2D texture with clamped edges and no mipmaps: GL_RGBA8, GL_RGBA16F or
// GL_DEPTH_COMPONENT24; left bound on the upload unit.
GLuint makeTexture(int w, int h, GLenum internalFormat, GLenum filter);

// The shared buffer that instanced draws take their matrices from (attributes 4..7).
GLuint instanceBuffer();

}  // namespace sk::gl
