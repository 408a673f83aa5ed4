// The critically damped smoothing step used by the drivetrains: a fresh velocity of zero on
// every call, so each step closes a fixed share of the gap that depends only on dt and T.
#pragma once

#include <algorithm>

namespace game {

inline float smoothStep(float current, float target, float smoothTime, float dt) {
  float x = 2.0f * dt / std::max(0.0001f, smoothTime);
  float k = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  return target + (current - target) * k;
}

}  // namespace game
