// Platform-internal: GLSL of the built-in shaders.
#pragma once

namespace sk::shaders {

// Prepended to every fragment shader: toDisplay(), acesFit(), encodeGamma().
extern const char* const kDisplayOut;
// Prepended to both stages of the lit shaders: material and light uniforms, lightSurface().
extern const char* const kLitShading;
extern const char* const kLitVertex;
extern const char* const kLitFragment;  // Standard, Reflective (REFLECTIVE) and Unlit (UNLIT);
// VERTEX_LIT lights per vertex, TEXTURED samples _MainTex
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyColour;  // prepended to the sky's stages: skyColour()
extern const char* const kSkyFragment;
extern const char* const kSkyGridVertex;
extern const char* const kSkyGridFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBloomPrefilter;
extern const char* const kBloomDown;
extern const char* const kBloomUp;
extern const char* const kTaaResolve;
extern const char* const kFinalBlit;
extern const char* const kCopy;
extern const char* const kFxaa;
extern const char* const kFallbackFragment;

}  // namespace sk::shaders
