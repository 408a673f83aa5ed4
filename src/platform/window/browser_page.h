// Platform-internal: the window device's side of a browser page (nothing elsewhere): the page
// hidden or shown pauses and resumes the game at once, and each frame leaves the game's clock
// where the page's script (and the tests driving it) can read it. No-ops off the browser.
#pragma once

namespace sk {
class Engine;
}

namespace sk::browser {

// From now on, the page hidden pauses the engine (its sound too) and shown again resumes it.
void watchVisibility(Engine& engine);
void stopWatching();
// Module.gameState = {frame, time, paused}: the scaled clock and whether the game is paused;
// Module.firstFrameMs: when the first frame was drawn, in ms since the page began to load.
void publishFrame(const Engine& engine);

}  // namespace sk::browser
