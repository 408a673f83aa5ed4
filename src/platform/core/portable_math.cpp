#include "platform/core/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace sk {
namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;
constexpr double kTanEighthPi = 0.41421356237309503;

// atan(t) for |t| <= tan(pi/8) by its series: t^2 <= 0.172, so thirteen terms leave an error
// far below a float's ulp.
double atanSmall(double t) {
  double t2 = t * t;
  double sum = 0;
  for (int k = 25; k >= 3; k -= 2) sum = (1.0 / k - sum) * t2;
  return t * (1.0 - sum);
}

// atan of any double, through atan(x) = pi/2 - atan(1/x) and atan(x) = pi/4 + atan((x-1)/(x+1)).
double atanAny(double x) {
  double a = std::fabs(x);
  double r;
  if (a > 1) {
    double inv = 1 / a;
    r = kHalfPi -
        (inv > kTanEighthPi ? kQuarterPi + atanSmall((inv - 1) / (inv + 1)) : atanSmall(inv));
  } else {
    r = a > kTanEighthPi ? kQuarterPi + atanSmall((a - 1) / (a + 1)) : atanSmall(a);
  }
  return x < 0 ? -r : r;
}

// The zero, infinite and NaN cases follow C's atan2.
double atan2Any(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  bool yNegative = std::signbit(y);
  double r;
  if (y == 0) {
    r = std::signbit(x) ? kPi : 0.0;
  } else if (x == 0) {
    r = kHalfPi;
  } else if (std::isinf(x)) {
    r = std::isinf(y) ? (x > 0 ? kQuarterPi : 3 * kQuarterPi) : (x > 0 ? 0.0 : kPi);
  } else if (std::isinf(y)) {
    r = kHalfPi;
  } else {
    // Floats' quotient neither overflows nor underflows a double.
    r = atanAny(std::fabs(y / x));
    if (x < 0) r = kPi - r;
  }
  return yNegative ? -r : r;
}

// sin and cos of |r| <= pi/4 by their series; the tenth term is below 1e-22.
void sinCosSmall(double r, double& s, double& c) {
  double r2 = r * r;
  double term = r;
  s = r;
  for (int k = 1; k <= 9; ++k) {
    term *= -r2 / ((2 * k) * (2 * k + 1));
    s += term;
  }
  term = 1;
  c = 1;
  for (int k = 1; k <= 9; ++k) {
    term *= -r2 / ((2 * k - 1) * (2 * k));
    c += term;
  }
}

// The first 320 bits of 2/pi after the binary point.
constexpr uint64_t kTwoOverPi[] = {0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041,
                                   0xfe5163abdebbc561, 0xb7246e3a424dd2e0};

// 64 bits of 2/pi from bit i on (bit 1 is the first after the point; bits before it are 0).
uint64_t twoOverPiBits(int i) {
  if (i < 1) return 1 - i >= 64 ? 0 : twoOverPiBits(1) >> (1 - i);
  int word = (i - 1) / 64, shift = (i - 1) % 64;
  uint64_t out = kTwoOverPi[word] << shift;
  return shift ? out | kTwoOverPi[word + 1] >> (64 - shift) : out;
}

// x = r + q * pi/2 with |r| <= pi/4, for any finite float: x * 2/pi is formed exactly enough in
// 128-bit integers (the float's 24-bit mantissa times 128 bits of 2/pi where they matter), so a
// huge angle keeps its true remainder. Returns r; quadrant gets q mod 4.
double reduceHalfPi(float x, int& quadrant) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  int biased = (bits >> 23) & 0xff;
  uint64_t mantissa = biased ? (bits & 0x7fffff) | 0x800000 : bits & 0x7fffff;
  int e = (biased ? biased : 1) - 150;  // |x| = mantissa * 2^e
  // Bits of 2/pi before e-1 add multiples of 4 to x * 2/pi: only the window from there counts.
  // Then x * 2/pi = mantissa * window * 2^-126 (mod 4), i.e. the top two bits of the 128-bit
  // product are the quadrant and the other 126 the fraction.
  using u128 = unsigned __int128;
  u128 high = static_cast<u128>(mantissa) * twoOverPiBits(e - 1);
  u128 low = static_cast<u128>(mantissa) * twoOverPiBits(e + 63);
  u128 product = (high << 64) + low;
  int q = static_cast<int>(product >> 126);
  u128 fraction = product & ((static_cast<u128>(1) << 126) - 1);
  bool negative = false;
  if (fraction >> 125) {  // nearer the next multiple: round up, the remainder is negative
    q = (q + 1) & 3;
    fraction = (static_cast<u128>(1) << 126) - fraction;
    negative = true;
  }
  double f = static_cast<double>(static_cast<uint64_t>(fraction >> 62)) * 0x1p-64 +
             static_cast<double>(static_cast<uint64_t>(fraction & ((1ull << 62) - 1))) * 0x1p-126;
  double r = f * kHalfPi;
  if (negative) r = -r;
  if (std::signbit(x)) {
    r = -r;
    q = (4 - q) & 3;
  }
  quadrant = q;
  return r;
}

}  // namespace

float portableAtan(float x) {
  if (std::isnan(x) || x == 0) return x;  // keeps the sign of zero
  return static_cast<float>(atanAny(x));
}

float portableAtan2(float y, float x) {
  return static_cast<float>(atan2Any(y, x));
}

float portableAsin(float x) {
  if (std::isnan(x) || x == 0) return x;
  if (std::fabs(x) > 1) return std::numeric_limits<float>::quiet_NaN();
  double d = x;
  return static_cast<float>(atan2Any(d, std::sqrt((1 - d) * (1 + d))));
}

float portableAcos(float x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) > 1) return std::numeric_limits<float>::quiet_NaN();
  double d = x;
  return static_cast<float>(atan2Any(std::sqrt((1 - d) * (1 + d)), d));
}

float portableTan(float x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0) return x;
  int quadrant = 0;
  double r = std::fabs(x) <= kQuarterPi ? x : reduceHalfPi(x, quadrant);
  double s, c;
  sinCosSmall(r, s, c);
  return static_cast<float>(quadrant & 1 ? -c / s : s / c);
}

}  // namespace sk

// The C library's names, defined here so that the linker and the dynamic linker bind every
// call in the process to the portable versions (see portable_math.h).
// glibc declares them noexcept in C++, musl (Emscripten's C library) does not.
#if defined(__GLIBC__)
#define SK_C_NOEXCEPT noexcept
#else
#define SK_C_NOEXCEPT
#endif
extern "C" {
float atanf(float x) SK_C_NOEXCEPT {
  return sk::portableAtan(x);
}
float atan2f(float y, float x) SK_C_NOEXCEPT {
  return sk::portableAtan2(y, x);
}
float asinf(float x) SK_C_NOEXCEPT {
  return sk::portableAsin(x);
}
float acosf(float x) SK_C_NOEXCEPT {
  return sk::portableAcos(x);
}
float tanf(float x) SK_C_NOEXCEPT {
  return sk::portableTan(x);
}
}
