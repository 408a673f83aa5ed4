// Textures (asset kind "texture": PNG or JPG under assets/textures) and render textures (asset
// kind "rendertexture", or made in code) that cameras draw into and materials sample.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace sk {

enum class TextureWrap { Repeat, Clamp };

class Texture : public Asset {
 public:
  static constexpr const char* kAssetKind = "texture";
  ~Texture() override;

  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA8, first row at the bottom; dropped after upload
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;
  bool placeholder = false;  // stands in for a file that could not be read
  // Raised whenever pixels change, so that the GPU copy is made again.
  uint64_t version = 1;

  // Solid colour or a checker; used for defaults and placeholders.
  static std::shared_ptr<Texture> solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  static std::shared_ptr<Texture> checker(int size, uint32_t rgbaA, uint32_t rgbaB);

  // GPU state, owned by the renderer (0: none yet).
  uint32_t gpuId = 0;
  uint64_t gpuVersion = 0;
  int gpuFiltering = -1;  // the quality level's filtering the GPU copy was last set to
  // The span of its texels as the display-colour shaders read them (the square root of linear
  // light, 0..1; low, high per channel), set at the upload; a render texture keeps the default.
  float texelSpan[2][3] = {{0.1f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.9f}};
  uint32_t gpuGeneration = 0;  // the GL context the names above belong to
};

// Decodes a PNG or JPG; false with err on failure.
bool decodeImage(const std::vector<uint8_t>& bytes, Texture& out, std::string& err);

class RenderTexture : public Texture {
 public:
  static constexpr const char* kAssetKind = "rendertexture";
  RenderTexture() = default;
  RenderTexture(int w, int h, int depthBits = 24, bool hdr = false);
  ~RenderTexture() override;

  int depthBits = 24;  // 0, 16 or 24
  bool hdr = false;    // half-float colour

  // Allocation makes the GPU copy at the next use; release frees it at once.
  void create() { created_ = true; }
  void release();
  bool isCreated() const { return created_; }

  // GPU state of the render target, owned by the renderer.
  uint32_t gpuFbo = 0, gpuDepth = 0;
  int gpuW = 0, gpuH = 0;

 private:
  bool created_ = false;
};

}  // namespace sk
