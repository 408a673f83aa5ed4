/*
 * Makes textures in memory, from a colour, a pattern or an encoded image, and hands their GPU
 * copies back when they go. Nothing is uploaded here: the code fills RGBA8 pixels and the version
 * number tells the renderer when its copy is stale.
 */
#include "platform/render/texture.h"

#include <stb/stb_image.h>

#include "platform/render/gpu_resources.h"

namespace sk {

Texture::~Texture() {
  gpu::releaseTexture(*this);
}

std::shared_ptr<Texture> Texture::solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 4;
  t->mipmaps = false;
  for (int i = 0; i < 16; ++i) t->pixels.insert(t->pixels.end(), {r, g, b, a});
  return t;
}

std::shared_ptr<Texture> Texture::checker(int size, uint32_t a, uint32_t b) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = size;
  t->pixels.resize(static_cast<size_t>(size) * size * 4);
  // Eight squares along a side: size 64 gives cells of 8 texels. Below 8 the division gives 0, so
  // the cell is held at 1 to keep the divisions below valid.
  int cell = std::max(1, size / 8);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint32_t c = ((x / cell + y / cell) & 1) ? b : a;
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(c >> 24), p[1] = static_cast<uint8_t>(c >> 16),
      p[2] = static_cast<uint8_t>(c >> 8), p[3] = static_cast<uint8_t>(c);
    }
  return t;
}

bool decodeImage(const std::vector<uint8_t>& bytes, Texture& out, std::string& err) {
  int w = 0, h = 0, n = 0;
  // Rows come out bottom first, as Texture::pixels wants them.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  // On failure out is left as it was.
  if (!data) {
    err = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  ++out.version;
  return true;
}

RenderTexture::RenderTexture(int w, int h, int depth, bool hdr_) : depthBits(depth), hdr(hdr_) {
  width = w;
  height = h;
  wrap = TextureWrap::Clamp;
  mipmaps = false;
}

// The base destructor runs after this one and calls releaseTexture too.
RenderTexture::~RenderTexture() {
  gpu::releaseRenderTexture(*this);
}

void RenderTexture::release() {
  created_ = false;
  gpu::releaseRenderTexture(*this);
}

}  // namespace sk
