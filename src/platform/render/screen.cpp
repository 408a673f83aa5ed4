#include "platform/render/screen.h"

#include "platform/core/log.h"
#include "platform/render/display_state.h"

namespace sk {
namespace display {
State& state() {
  static State s;
  return s;
}
}  // namespace display

namespace screen {

int width() {
  return display::state().width;
}
int height() {
  return display::state().height;
}
bool fullscreen() {
  return display::state().fullscreen;
}
int displayWidth() {
  return display::state().displayW;
}
int displayHeight() {
  return display::state().displayH;
}
int refreshRate() {
  return display::state().refreshRate;
}

void setFullscreen(bool on) {
  auto& s = display::state();
  if (s.fullscreen == on) return;
  s.fullscreen = on;
  s.fullscreenChanged = true;
}

void requestResolution(int w, int h, bool fs) {
  if (w < 16 || h < 16 || w > 16384 || h > 16384) {
    logWarning("screen: resolution ", w, "x", h, " is refused");
    return;
  }
  auto& s = display::state();
  s.requestPending = true;
  s.requestW = w;
  s.requestH = h;
  s.requestFullscreen = fs;
}

}  // namespace screen
}  // namespace sk
