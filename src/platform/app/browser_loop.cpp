#include "platform/app/browser_loop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdio>

#include "platform/app/app.h"

namespace sk {
namespace {

AppRun* gRun = nullptr;

// A headless run plays frames for this long in each turn of the page's event loop, then lets
// the page breathe (its console, the tests' protocol calls).
constexpr double kHeadlessSliceMs = 25;

bool gFirstFrame = false;

// The window marks its first picture; a headless run its first frame, so that loading and
// playing can be timed apart.
void markFirstFrame() {
  gFirstFrame = true;
  EM_ASM({
    if (!Module.firstFrameMs) Module.firstFrameMs = performance.now();
  });
}

void ended() {
  int code = gRun->exitCode();
  emscripten_cancel_main_loop();
  delete gRun;
  gRun = nullptr;
  std::fflush(stdout);
  std::fflush(stderr);
  EM_ASM(
      {
        if (Module.onGameExit) Module.onGameExit($0);
      },
      code);
}

void browserFrame() {
  bool going = true;
  if (gRun->headless()) {
    double until = emscripten_get_now() + kHeadlessSliceMs;
    do {
      going = gRun->step();
      if (!gFirstFrame) markFirstFrame();
    } while (going && emscripten_get_now() < until);
  } else {
    going = gRun->step();
  }
  if (!going) ended();
}

}  // namespace

void runAppInBrowser(const AppConfig& cfg, const std::string& command) {
  gRun = new AppRun(cfg, command);
  // Windowed frames follow the display (requestAnimationFrame); headless ones need no display.
  emscripten_set_main_loop(browserFrame, 0, 0);
  if (gRun->headless()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace sk
#endif
