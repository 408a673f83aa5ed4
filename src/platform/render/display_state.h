// Platform-internal: the screen state behind sk::screen, kept by the window device.
#pragma once

namespace sk::display {

struct State {
  int width = 1280, height = 720;
  bool fullscreen = false;
  int refreshRate = 60;
  int displayW = 1280, displayH = 720;
  int drawableW = 1280, drawableH = 720;  // the window's pixels the output pass fills
  // The last resolution request not yet applied.
  bool requestPending = false;
  int requestW = 0, requestH = 0;
  bool requestFullscreen = false;
  bool fullscreenChanged = false;
};

State& state();

}  // namespace sk::display
