// Platform-internal: reads a TrueType file and checks its table directory before the font
// rasteriser sees it, since the rasteriser trusts its input (a truncated or foreign file
// would read out of bounds or stop the game on an assertion).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sk {

// The file's bytes, or false with why set (missing, unreadable, too large, not a font).
bool readFontFile(const std::string& path, std::vector<uint8_t>& out, std::string& why);
bool checkFontData(const std::vector<uint8_t>& data, std::string& why);

}  // namespace sk
