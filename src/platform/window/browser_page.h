// The window device's side of a browser page: the page hidden or shown pauses and resumes the
// game at once, and each frame leaves the game's clock where the page's script (and the tests
// driving it) can read it. No-ops off the browser.
#pragma once

#include <functional>
#include <string>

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

// What the page's Module.look() returns (JSON text): what the player sees, for tests driving
// the page from outside. Empty: null.
void setPageLook(std::function<std::string()> look);

}  // namespace sk::browser
