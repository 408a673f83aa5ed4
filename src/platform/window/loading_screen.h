// Platform-internal: the loading screen the window shows while a scene is built, so that a
// load never freezes the window without feedback. Drawn with plain clears (no shaders, no GUI
// state), so it is safe in the middle of any frame phase.
#pragma once

#include <functional>
#include <string_view>

struct SDL_Window;

namespace sk::render {

// Draws one loading frame at fraction 0..1, with the scene's title over the bar when it is
// known, and presents it. Throttled: a call within a few milliseconds of the last frame draws
// nothing unless it finishes the load or brings the title. beforeSwap, when given, runs on
// a drawn frame before it is presented (a screenshot of the loading screen).
void drawLoadingFrame(SDL_Window* window, int width, int height, float fraction,
                      std::string_view title = {}, const std::function<void()>& beforeSwap = {});

}  // namespace sk::render
