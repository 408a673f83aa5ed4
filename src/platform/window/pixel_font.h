// Platform-internal: a 5x7 pixel font for the loading screen, which draws with plain clears
// (no shaders, no font atlas) in the middle of any frame phase.
#pragma once

#include <array>
#include <string_view>

namespace sk::render {

// The rows of a glyph, top first, bit 4 the leftmost pixel; all zero for a character
// the font lacks (drawn as a gap). Letters are drawn in capitals.
std::array<unsigned char, 7> pixelGlyph(char c);

// Width in pixels of a text at a pixel size (one font pixel is cell x cell screen pixels).
int pixelTextWidth(std::string_view text, int cell);

}  // namespace sk::render
