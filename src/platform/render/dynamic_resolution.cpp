/*
 * Counts consecutive slow and fast frames and moves the scale one step when a run is long enough,
 * holding the counters still while a change settles.
 */
#include "platform/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace sk {

float DynamicResolution::update(bool allowed, float scale, float frameSeconds,
                                float targetSeconds) {
  if (!allowed) {
    if (!active_) return scale;
    active_ = false;
    // Given back once; later calls without permission pass the scale through.
    return base_;
  }
  if (!active_) {
    active_ = true;
    base_ = scale;
    wait_ = kSettleFrames;
    slow_ = fast_ = 0;
  }
  // The negated comparison also rejects NaN.
  if (!(frameSeconds >= 0) || !std::isfinite(frameSeconds)) return scale;
  if (wait_ > 0) {
    --wait_;
    return scale;
  }
  // At a 16.7 ms target, slow means above 18.0 ms and fast below 13.3 ms; a frame between them
  // resets both runs.
  const bool slow = frameSeconds > targetSeconds * kSlower;
  const bool fast = frameSeconds < targetSeconds * kFaster;
  slow_ = slow ? slow_ + 1 : 0;
  fast_ = fast ? fast_ + 1 : 0;
  const float floor = std::max(0.25f, base_ * 0.5f);
  float next = scale;
  if (slow_ >= kSlowRun)
    next = std::max(floor, scale - kStep);
  else if (fast_ >= kFastRun)
    next = std::min(base_, scale + kStep);
  if (next != scale) {
    wait_ = kSettleFrames;
    slow_ = fast_ = 0;
  }
  return next;
}

float DynamicResolution::targetSeconds(int targetFrameRate, int refreshRate) {
  int fps = targetFrameRate > 0 ? targetFrameRate : refreshRate > 0 ? refreshRate : 60;
  return 1.0f / static_cast<float>(std::min(fps, 1000));
}

bool DynamicResolution::allowedIn(Scene& s) {
  Camera* c = Camera::main(s);
  return c && c->allowDynamicResolution;
}

}  // namespace sk
