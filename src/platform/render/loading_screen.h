// Platform-internal: the loading screen the window shows while a scene is built, so that a
// load never freezes the window without feedback. Drawn with plain clears (no shaders, no GUI
// state), so it is safe in the middle of any frame phase.
#pragma once

struct SDL_Window;

namespace sk::render {

// Draws one loading frame at fraction 0..1 and presents it. Throttled: a call within a few
// milliseconds of the last frame draws nothing unless it finishes the load.
void drawLoadingFrame(SDL_Window* window, int width, int height, float fraction);

}  // namespace sk::render
