// Game time. Frames are capped at maximumDeltaTime and scaled by timeScale; physics steps run
// at fixedDeltaTime on the scaled clock.
#pragma once

#include <cstdint>

namespace sk {

struct Time {
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFrame = 1.0f / 3.0f;

  // Seconds. Inside a physics step deltaTime is the fixed step; elsewhere the scaled frame.
  float deltaTime = 0;
  float frameDeltaTime = 0;     // the scaled frame duration, wherever it is read
  float unscaledDeltaTime = 0;  // the real frame duration, capped
  float fixedDeltaTime = kFixedStep;
  float maximumDeltaTime = kMaxFrame;
  float timeScale = 1;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // scaled seconds covered by physics steps
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace sk
