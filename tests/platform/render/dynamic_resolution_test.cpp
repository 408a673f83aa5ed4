// Dynamic resolution's controller: slow frames step the render scale down to its floor, frames
// with room step it back to where the game had it, a single slow frame moves nothing, and taking
// the permission away restores the game's own scale.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/dynamic_resolution.h"

namespace sk::test {
namespace {

constexpr float kTarget = 1.0f / 60;

// Runs n frames of the given cost from scale; returns the scale after them.
float run(DynamicResolution& d, float scale, float seconds, int n, bool allowed = true) {
  for (int i = 0; i < n; ++i) scale = d.update(allowed, scale, seconds, kTarget);
  return scale;
}

TEST(DynamicResolution, FollowsTheFrameCostBetweenItsFloorAndTheGamesScale) {
  DynamicResolution d;
  float s = run(d, 0.9f, 1.0f / 30, 1000);
  EXPECT_FLOAT_EQ(s, 0.45f) << "half the scale the game had";
  s = run(d, s, 1.0f / 200, 1000);
  EXPECT_FLOAT_EQ(s, 0.9f) << "never above the game's own scale";
  s = run(d, s, kTarget, 1000);
  EXPECT_FLOAT_EQ(s, 0.9f) << "on target: nothing moves";
  // A run of slow frames makes a step, then the frames settle before the next run counts.
  float first = run(d, s, 1.0f / 20, DynamicResolution::kSlowRun);
  EXPECT_NEAR(first, 0.85f, 1e-5f);
  float second =
      run(d, first, 1.0f / 20, DynamicResolution::kSettleFrames + DynamicResolution::kSlowRun - 1);
  EXPECT_NEAR(second, 0.85f, 1e-5f);
  EXPECT_NEAR(run(d, second, 1.0f / 20, 1), 0.80f, 1e-5f);
  // Taken away: the game's scale comes back at once; given again, it starts from that.
  EXPECT_FLOAT_EQ(run(d, 0.6f, 1.0f / 20, 1, false), 0.9f);
  EXPECT_FALSE(d.active());
  EXPECT_FLOAT_EQ(run(d, 1.0f, 1.0f / 20, 1, false), 1.0f) << "off, the scale is the game's";
}

TEST(DynamicResolution, OneSlowFrameOrABadClockMovesNothing) {
  DynamicResolution d;
  float s = run(d, 1.0f, kTarget, 50);
  for (int i = 0; i < 5; ++i) {
    s = run(d, s, 0.5f, DynamicResolution::kSlowRun - 1);  // hitches, never long enough
    s = run(d, s, kTarget, 1);
  }
  EXPECT_FLOAT_EQ(s, 1.0f);
  for (float bad : {std::nanf(""), -1.0f, INFINITY}) EXPECT_FLOAT_EQ(run(d, s, bad, 30), 1.0f);
  EXPECT_FLOAT_EQ(DynamicResolution::targetSeconds(30, 60), 1.0f / 30);
  EXPECT_FLOAT_EQ(DynamicResolution::targetSeconds(-1, 75), 1.0f / 75);
  EXPECT_FLOAT_EQ(DynamicResolution::targetSeconds(0, 0), 1.0f / 60);
}

}  // namespace
}  // namespace sk::test
