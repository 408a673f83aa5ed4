// Platform-internal: the GUI's own face (DejaVu Sans Bold) for the loading screen, drawn as runs
// of plain clears like the rest of that screen (no shaders, no font atlas), its edges in a few
// steps of blend towards the background. False when the face cannot be read (the pixel font
// stands in).
#pragma once

#include <string_view>

namespace sk::render {

struct Rgb {
  float r, g, b;
};

// Text centred on cx with its top at top (GL's y runs up), px pixels tall, over a plain
// background of colour bg.
bool faceText(std::string_view text, int cx, int top, int px, Rgb fg, Rgb bg);

}  // namespace sk::render
