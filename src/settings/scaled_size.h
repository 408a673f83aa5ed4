// Pixel sizes scaled by a single-precision factor and rounded to the nearest whole pixel, halves
// to the even neighbour (1081 at 0.5 gives 540, 1083 at 0.5 gives 542).
#pragma once

#include <cmath>

namespace game::settings {

inline int roundHalfEven(float v) {
  // nearbyint follows the current rounding mode, which the game never changes from nearest-even.
  return static_cast<int>(std::nearbyint(v));
}

inline int scaledPixels(int pixels, float factor) {
  volatile float product = static_cast<float>(pixels) * factor;  // single precision, as stored
  return roundHalfEven(product);
}

// A factor that cannot make a size: NaN, infinite or far outside any screen.
inline bool usableFactor(float f) {
  return std::isfinite(f) && std::fabs(f) < 1.0e6f;
}

}  // namespace game::settings
