// A picture of the next frame the window presents, written as a PNG (nothing without a window).
#pragma once

#include <string>

namespace sk {

void saveNextFrame(const std::string& path);

}  // namespace sk
