// Dynamic resolution: while the main camera allows it, the render scale follows the frame's cost.
// A run of frames slower than the target frame time steps the scale down (to half the scale the
// game had when it began, at least a quarter); a longer run with room to spare steps it back up.
// Without the permission the scale the game set is restored. One slow frame (a load, a hitch)
// moves nothing, and after each step the next waits a few frames.
#pragma once

namespace sk {

class Scene;

class DynamicResolution {
 public:
  static constexpr float kStep = 0.05f;    // render scale per change
  static constexpr int kSettleFrames = 8;  // frames after a change before the next counts
  static constexpr int kSlowRun = 4;       // slow frames in a row that step the scale down
  static constexpr int kFastRun = 16;      // fast frames in a row that step it up
  static constexpr float kSlower = 1.08f;  // share of the target above which the scale drops
  static constexpr float kFaster = 0.80f;  // share of the target below which it rises

  // One frame: its work in seconds (input to swap, without waits of the frame-rate cap) and
  // the frame time aimed at; returns the render scale for the next frame.
  float update(bool allowed, float scale, float frameSeconds, float targetSeconds);

  bool active() const { return active_; }

  // The frame time to aim at: the target frame rate, else the display's refresh rate.
  static float targetSeconds(int targetFrameRate, int refreshRate);
  // Whether the scene's main camera allows dynamic resolution.
  static bool allowedIn(Scene& s);

 private:
  bool active_ = false;
  float base_ = 1;  // the scale before dynamic resolution took over
  int wait_ = 0;
  int slow_ = 0, fast_ = 0;  // frames in a row above and below the target's band
};

}  // namespace sk
