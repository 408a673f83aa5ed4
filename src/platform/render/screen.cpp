/*
 * Reads and writes one shared display state: the getters return its fields, and the two setters
 * only record what is wanted. The window device picks a request up at the start of its next frame,
 * so width() and height() still return the old size right after requestResolution.
 */
#include "platform/render/screen.h"

#include <algorithm>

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

int clampedSize(int pixels, int displayPixels) {
  // Never more than the display shows, and never so small that nothing can be seen.
  int hi = std::max(displayPixels, 1);
  // A display of 1080 pixels gives a lower bound of 135. On one of 10 pixels both bounds are 10,
  // so lo never exceeds hi, which std::clamp requires.
  int lo = std::min(hi, std::max(16, hi / 8));
  return std::clamp(pixels, lo, hi);
}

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
  auto& s = display::state();
  int cw = clampedSize(w, s.displayW), ch = clampedSize(h, s.displayH);
  if (cw != w || ch != h)
    logWarning("screen: resolution ", w, "x", h, " does not fit the ", s.displayW, "x", s.displayH,
               " display; using ", cw, "x", ch);
  s.requestPending = true;
  s.requestW = cw;
  s.requestH = ch;
  s.requestFullscreen = fs;
}

}  // namespace screen
}  // namespace sk
