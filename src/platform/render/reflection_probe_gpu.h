// Platform-internal: the GL side of cube-map reflection probes, declared for the probe component
// and defined by the GPU back end (platform/gl).
#pragma once

#include <cstdint>

#include "platform/render/texture.h"

namespace sk::gpu {

// Makes (or re-makes at a new size) a mipmapped RGBA8 cube map; returns its name, 0 headless.
uint32_t ensureCubeMap(uint32_t current, uint32_t& generation, int& size, int wantSize);
// Copies the colour of rt into one face (0..5: +x, -x, +y, -y, +z, -z); refreshes the mips
// when asked.
void copyToCubeFace(RenderTexture& rt, uint32_t cube, int face, bool refreshMips);
void deleteCubeMap(uint32_t cube, uint32_t generation);

}  // namespace sk::gpu
