// Seedable random numbers, the same sequence on every platform (xoshiro128**).
#pragma once

#include <cstdint>

namespace sk {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5EED5EEDull) { setSeed(seed); }
  void setSeed(uint64_t seed);

  uint32_t next();
  // Uniform integer in [0, n); 0 when n <= 0.
  int range(int n);
  // Uniform integer in [lo, hi); lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform float in [lo, hi].
  float range(float lo, float hi);
  // Uniform float in [0, 1].
  float value();

 private:
  uint32_t s_[4];
};

}  // namespace sk
