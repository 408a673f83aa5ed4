// Platform-internal: GPU copies of textures, render textures and meshes. Every function is a
// no-op without a live GL context; names made under an earlier context are never deleted.
// Declared here, where textures free their copies, and defined by the GPU back end
// (platform/gl), so that the scene's components never include it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/mesh_data.h"
#include "platform/render/quality.h"
#include "platform/render/texture.h"

namespace sk::gpu {

bool contextAlive();
uint32_t contextGeneration();
void setContextAlive(bool alive);

// The GL is Mesa's llvmpipe, which rasterises on threads of its own, and they can run beside
// the main thread.
bool threadedSoftwareRasteriser();

// Uploads when needed, filtered as the level asks; returns the GL texture name (0 headless).
uint32_t textureFor(Texture& t, const QualityLevel& level);
void releaseTexture(Texture& t);
// Makes the render target of rt (colour texture + depth buffer) when created and sized.
bool prepareRenderTexture(RenderTexture& rt);
void releaseRenderTexture(RenderTexture& rt);

// Reads the colour of a render texture back (RGBA8, bottom row first); false headless.
bool readRenderTexture(RenderTexture& rt, std::vector<uint8_t>& rgba);

}  // namespace sk::gpu
