/*
 * Expands one 64-bit seed into four 32-bit state words and derives integers and floats from the
 * stream they produce.
 */
#include "platform/core/random.h"

namespace sk {

// Advances x as well as mixing it, so the two calls in setSeed give different halves of the state.
static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
  uint64_t a = splitmix(seed), b = splitmix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // From an all-zero state, next() would return 0 forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

uint32_t Random::next() {
  uint32_t result = rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

// Scales the 32-bit draw instead of taking a remainder: a draw of 0x80000000 with n = 10 gives 5.
int Random::range(int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-shift; the tiny bias is irrelevant at game sizes.
  return static_cast<int>((static_cast<uint64_t>(next()) * static_cast<uint64_t>(n)) >> 32);
}

int Random::range(int lo, int hi) {
  return hi <= lo ? lo : lo + range(hi - lo);
}

float Random::value() {
  // 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
  return static_cast<float>(next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::range(float lo, float hi) {
  return lo + (hi - lo) * value();
}

}  // namespace sk
