/*
 * Turns picture files or raw pixels into sprites and registers the loader for the sprite asset
 * kind. A request by name is checked first, then mapped to a PNG under sprites/, decoded by load
 * and handed to fromPixels, which makes the final size check.
 */
#include "platform/ui/sprite.h"

#include <stb_image.h>

#include <cstdlib>

#include "platform/core/assets_folder.h"
#include "platform/core/engine.h"

namespace sk {

uint64_t Sprite::nextUid() {
  static uint64_t last = 0;
  return ++last;
}

std::shared_ptr<Sprite> Sprite::fromPixels(std::string name, int w, int h,
                                           std::vector<uint8_t> rgba) {
  // Widening before the multiplication keeps large pictures from overflowing int.
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->width = w;
  s->height = h;
  s->rgba = std::move(rgba);
  return s;
}

std::shared_ptr<Sprite> Sprite::load(const std::string& path, std::string& err) {
  int w = 0, h = 0, n = 0;
  // The 4 makes stb_image deliver RGBA whatever the file holds; n only receives the file's own
  // channel count.
  stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) {
    const char* why = stbi_failure_reason();
    err = "cannot read picture '" + path + "': " + (why ? why : "unknown error");
    return nullptr;
  }
  // Copied because the decoder's buffer has to go back through stbi_image_free.
  std::vector<uint8_t> data(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return fromPixels(path, w, h, std::move(data));
}

namespace {

// Names are identifiers, optionally in sub-folders (icons/back): never a path out of assets/.
bool validSpriteName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  // For icons/back the pieces are icons and back; start then becomes 11, past the size of 10, and
  // the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (!isPlainIdentifier(std::string_view(name).substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

// Registration runs as this constant is initialized, before any sprite is requested by name
// through it.
const bool kRegistered = [] {
  assets().registerKind(Sprite::kAssetKind, [](const std::string& name, std::string& err) {
    if (!validSpriteName(name)) {
      err = "sprite name '" + name + "' is not a plain name";
      return std::shared_ptr<Asset>{};
    }
    return std::shared_ptr<Asset>(Sprite::load(assetPath("sprites/" + name + ".png"), err));
  });
  return true;
}();

}  // namespace
}  // namespace sk
