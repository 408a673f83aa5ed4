// Decimal text read as floats: the same bits as the C library's correctly rounded strtof on the
// edges of the quick path (24-bit digits, powers of ten to 10) and past them, and the refusals
// a stream gave the mesh reader.
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace sk {
namespace {

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST(NumberText, SameBitsAsStrtof) {
  // Ties and near-ties of the 24-bit edge, the quick path's largest powers, exponents past it,
  // more digits than kept, subnormals, the largest float and signed zeros.
  const char* cases[] = {
      "0",
      "-0",
      "+1",
      ".5",
      "5.",
      "0.1",
      "16777216",
      "16777217",
      "16777219",
      "8388609.5",
      "1677721.65",
      "9999999e10",
      "1e-10",
      "1.0000001e-10",
      "1e11",
      "3.4028235e38",
      "1.4e-45",
      "7e-46",
      "1e-46",
      "0.0000000000000000000000000000012",
      "123456789012345678901234567890",
      "2.000000119209289550781250",
      "2.000000119209289550781251",
      "-0.000",
      "00012.50",
      "1.5E+3",
      "2.5e-0",
  };
  for (const char* s : cases) {
    float f = 123;
    ASSERT_TRUE(readFloat(s, f)) << s;
    EXPECT_EQ(bits(f), bits(std::strtof(s, nullptr))) << s;
  }
  // Scenery-like numbers: up to 9 digits each side of the point, some with exponents.
  std::mt19937 rng(5);
  for (int n = 0; n < 200000; ++n) {
    std::string s = rng() % 3 ? "" : "-";
    for (int i = 1 + rng() % 9; i > 0; --i) s += char('0' + rng() % 10);
    s += '.';
    for (int i = 1 + rng() % 9; i > 0; --i) s += char('0' + rng() % 10);
    if (rng() % 4 == 0) s += "e" + std::to_string(static_cast<int>(rng() % 60) - 30);
    float f = 0;
    ASSERT_TRUE(readFloat(s, f)) << s;
    ASSERT_EQ(bits(f), bits(std::strtof(s.c_str(), nullptr))) << s;
  }
}

TEST(NumberText, RefusesWhatIsNotOneDecimalNumber) {
  for (const char* s : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "1,5", "0x10", "inf", "nan", " 1",
                        "1 ", "3.4028236e38", "1e39", "-1e400"}) {
    float f = 7;
    EXPECT_FALSE(readFloat(s, f)) << s;
    EXPECT_EQ(f, 7) << s << ": untouched";
  }
}

}  // namespace
}  // namespace sk
