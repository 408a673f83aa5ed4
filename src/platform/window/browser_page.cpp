#include "platform/window/browser_page.h"

#include <string>
#include <utility>

#include "platform/core/engine.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace sk::browser {

#if defined(__EMSCRIPTEN__)
namespace {

Engine* gEngine = nullptr;

// A hidden page stops its animation frames, so the game would only hear of it on return: its
// sound, which Web Audio goes on playing, is held here, as the frame's clock is.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (gEngine) gEngine->setApplicationPaused(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

void watchVisibility(Engine& engine) {
  gEngine = &engine;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void stopWatching() {
  if (!gEngine) return;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  gEngine = nullptr;
}

void publishFrame(const Engine& engine) {
  const Time& t = engine.time();
  // The object in parentheses: its commas are not the macro's.
  EM_ASM(
      {
        Module.gameState = ({frame : $0, time : $1, paused : !!$2});
        if (!Module.firstFrameMs) Module.firstFrameMs = performance.now();
      },
      static_cast<double>(t.frameCount), t.time, engine.applicationPaused() ? 1 : 0);
}

namespace {
std::function<std::string()> gLook;
}

void setPageLook(std::function<std::string()> look) {
  gLook = std::move(look);
}
#else
void setPageLook(std::function<std::string()>) {}
void watchVisibility(Engine&) {}
void stopWatching() {}
void publishFrame(const Engine&) {}
#endif

}  // namespace sk::browser

#if defined(__EMSCRIPTEN__)
// The page's Module.look() parses this; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skidline_look() {
  static std::string text;
  text = sk::browser::gLook ? sk::browser::gLook() : "null";
  return text.c_str();
}
#endif
