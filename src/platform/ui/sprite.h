// A picture for the UI (button faces, covers, icons): decoded pixels, loaded by name from
// assets/sprites/NAME.png. The GUI device uploads it when there is a GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace sk {

class Sprite : public Asset {
 public:
  static constexpr const char* kAssetKind = "sprite";

  const uint64_t uid = nextUid();  // tells apart sprites that reuse an address
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom

  static std::shared_ptr<Sprite> fromPixels(std::string name, int w, int h,
                                            std::vector<uint8_t> rgba);
  // Decodes a PNG (or any format stb_image reads); nullptr with err set on failure.
  static std::shared_ptr<Sprite> load(const std::string& path, std::string& err);

 private:
  static uint64_t nextUid();
};

}  // namespace sk
