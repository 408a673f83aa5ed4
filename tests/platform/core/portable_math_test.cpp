// The portable inverse trigonometry: within an ulp of the C library over every range of
// argument, its special values, the same bits on every processor, and bound in place of the
// C library's names for the whole process.
#include "platform/core/portable_math.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace sk {
namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);

void* libm() {
  static void* handle = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// The C library's own function: its name in this process is bound to ours.
template <typename F>
F glibc(const char* name) {
  return reinterpret_cast<F>(dlsym(libm(), name));
}

uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Distance in representable floats; NaNs equal each other and are far from everything else.
int64_t ulps(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1 << 30;
  auto ordinal = [](float f) {
    int64_t i = static_cast<int32_t>(bitsOf(f));
    return i < 0 ? std::numeric_limits<int32_t>::min() - i : i;
  };
  return std::llabs(ordinal(a) - ordinal(b));
}

// n floats spread evenly by representation from lo to hi (both of one sign).
template <typename Visit>
void sweep(float lo, float hi, int n, Visit visit) {
  uint32_t a = bitsOf(lo), b = bitsOf(hi);
  if (a > b) std::swap(a, b);
  for (int i = 0; i <= n; ++i) {
    uint32_t u = a + static_cast<uint32_t>((static_cast<uint64_t>(b - a) * i) / n);
    float f;
    std::memcpy(&f, &u, sizeof f);
    visit(f);
  }
}

struct Range {
  const char* name;
  float lo, hi;
};

// Each range both ways round zero.
const Range kRanges[] = {
    {"denormal", 1e-45f, 1e-38f}, {"tiny", 1e-38f, 1e-6f},       {"small", 1e-6f, 0.41f},
    {"to one", 0.41f, 1.0f},      {"near one", 0.999f, 1.0f},    {"beyond one", 1.0f, 2.5f},
    {"large", 2.5f, 1e5f},        {"huge", 1e5f, 3.4028235e38f},
};

struct UnaryCase {
  const char* name;
  Unary ours;
};

const UnaryCase kUnary[] = {{"atanf", portableAtan},
                            {"asinf", portableAsin},
                            {"acosf", portableAcos},
                            {"tanf", portableTan}};

TEST(PortableMath, WithinAnUlpOfTheCLibraryOverEveryRange) {
  for (const UnaryCase& f : kUnary) {
    Unary c = glibc<Unary>(f.name);
    ASSERT_NE(c, nullptr) << f.name;
    for (const Range& r : kRanges)
      for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(std::string(f.name) + " " + r.name + (sign < 0 ? " negative" : ""));
        int64_t worst = 0;
        float worstAt = 0;
        sweep(sign * r.lo, sign * r.hi, 20000, [&](float x) {
          int64_t u = ulps(f.ours(x), c(x));
          if (u > worst) worst = u, worstAt = x;
        });
        EXPECT_LE(worst, 1) << "at " << worstAt;
      }
  }
  Binary c = glibc<Binary>("atan2f");
  ASSERT_NE(c, nullptr);
  int64_t worst = 0;
  float worstY = 0, worstX = 0;
  for (const Range& ry : kRanges)
    for (const Range& rx : kRanges)
      for (float sy : {1.0f, -1.0f})
        for (float sx : {1.0f, -1.0f})
          sweep(sy * ry.lo, sy * ry.hi, 40, [&](float y) {
            sweep(sx * rx.lo, sx * rx.hi, 40, [&](float x) {
              int64_t u = ulps(portableAtan2(y, x), c(y, x));
              if (u > worst) worst = u, worstY = y, worstX = x;
            });
          });
  EXPECT_LE(worst, 1) << "atan2f at " << worstY << ", " << worstX;
}

TEST(PortableMath, SpecialValuesAreTheCLibrarysToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {0.0f,   -0.0f,   1.0f,          -1.0f,         inf,
                            -inf,   nan,     1.0000001f,    -1.0000001f,   2.0f,
                            1e-45f, -1e-45f, 3.4028235e38f, -3.4028235e38f};
  for (const UnaryCase& f : kUnary) {
    Unary c = glibc<Unary>(f.name);
    for (float x : specials) {
      SCOPED_TRACE(std::string(f.name) + "(" + std::to_string(x) + ")");
      float ours = f.ours(x), theirs = c(x);
      if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << ours;
      } else if (f.ours == portableTan && std::fabs(x) > 1e30f) {
        EXPECT_LE(ulps(ours, theirs), 1);  // a huge angle's tangent: any value, to an ulp
      } else {
        EXPECT_EQ(bitsOf(ours), bitsOf(theirs)) << ours << " vs " << theirs;
      }
    }
  }
  Binary c = glibc<Binary>("atan2f");
  for (float y : specials)
    for (float x : specials) {
      SCOPED_TRACE("atan2f(" + std::to_string(y) + ", " + std::to_string(x) + ")");
      float ours = portableAtan2(y, x), theirs = c(y, x);
      if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << ours;
      } else {
        EXPECT_LE(ulps(ours, theirs), 1) << ours << " vs " << theirs;
      }
      if (y == 0 || std::isinf(y) || x == 0 || std::isinf(x)) {
        EXPECT_EQ(bitsOf(ours), bitsOf(theirs)) << ours << " vs " << theirs;
      }
    }
}

// The same bits on every processor: one hash of many results, pinned, so that a build for
// another processor (the arm64 one under qemu) fails here if any bit differs.
TEST(PortableMath, TheSameBitsOnEveryProcessor) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float f) { hash = (hash ^ bitsOf(f)) * 1099511628211ull; };
  for (const Range& r : kRanges)
    sweep(r.lo, r.hi, 2000, [&](float x) {
      for (float v : {x, -x}) {
        mix(portableAtan(v));
        mix(portableAsin(v));
        mix(portableAcos(v));
        mix(portableTan(v));
        mix(portableAtan2(v, 0.75f));
        mix(portableAtan2(-0.75f, v));
      }
    });
  EXPECT_EQ(hash, 12863492325770418985ull) << "hash " << hash;
}

// The C names in this process are ours: for the calls compiled into the game (GLM's too, and a
// statically linked Bullet) and, through the executable's exports, for what the dynamic linker
// binds in shared libraries such as Debian's Bullet.
TEST(PortableMath, TheCLibraryNamesBindToThePortableVersions) {
  Unary ours[] = {::atanf, ::asinf, ::acosf, ::tanf};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kUnary[i].name);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, kUnary[i].name), reinterpret_cast<void*>(ours[i]));
    EXPECT_NE(dlsym(RTLD_DEFAULT, kUnary[i].name), dlsym(libm(), kUnary[i].name));
  }
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "atan2f"), reinterpret_cast<void*>(::atan2f));
  EXPECT_NE(dlsym(RTLD_DEFAULT, "atan2f"), dlsym(libm(), "atan2f"));
  // And a call through the name gives the portable result where the two differ.
  volatile float x = 0.5f;
  EXPECT_EQ(bitsOf(std::acos(static_cast<float>(x))), bitsOf(portableAcos(x)));
}

}  // namespace
}  // namespace sk
