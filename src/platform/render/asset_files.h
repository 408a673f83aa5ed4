// Platform-internal: where asset files live ($SKIDLINE_ASSETS, else the source tree's assets/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sk {

std::string assetPath(const std::string& relative);
// The whole file, or nothing if it cannot be read.
std::optional<std::vector<uint8_t>> readAssetBytes(const std::string& relative);
std::optional<std::string> readAssetText(const std::string& relative);

}  // namespace sk
