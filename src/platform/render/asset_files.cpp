/*
 * Resolves a relative name through assetPath and reads the file in binary, so text keeps its bytes
 * unchanged; an empty file gives an empty value, and only a failed open gives nullopt.
 */
#include "platform/render/asset_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace sk {

std::optional<std::vector<uint8_t>> readAssetBytes(const std::string& relative) {
  std::ifstream f(assetPath(relative), std::ios::binary);
  if (!f) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::optional<std::string> readAssetText(const std::string& relative) {
  std::ifstream f(assetPath(relative), std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace sk
