// Platform-internal: reading asset files, relative to the assets folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/assets_folder.h"

namespace sk {

// The whole file, or nothing if it cannot be read.
std::optional<std::vector<uint8_t>> readAssetBytes(const std::string& relative);
std::optional<std::string> readAssetText(const std::string& relative);

}  // namespace sk
