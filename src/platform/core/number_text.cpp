#include "platform/core/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sk {
namespace {

struct Decimal {
  uint64_t digits = 0;  // the first kMaxDigits significant digits
  int exponent = 0;     // value = digits * 10^exponent, when exact
  bool exact = true;    // false: more significant digits than kept, or an exponent overflowed
  bool negative = false;
};

constexpr int kMaxDigits = 19;

// One run of digits into d; returns how many there were.
int digitRun(std::string_view s, size_t& i, Decimal& d, int& kept, bool fraction) {
  int n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++n) {
    int v = s[i] - '0';
    if (kept == 0 && v == 0) {
      if (fraction) --d.exponent;
      continue;
    }
    if (kept < kMaxDigits) {
      d.digits = d.digits * 10 + static_cast<uint64_t>(v);
      ++kept;
      if (fraction) --d.exponent;
    } else {
      d.exact &= v == 0;
      if (!fraction) ++d.exponent;
    }
  }
  return n;
}

// The grammar above; d holds the number when it is exact.
bool scan(std::string_view s, Decimal& d) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  int kept = 0;
  int whole = digitRun(s, i, d, kept, false);
  int part = 0;
  if (i < s.size() && s[i] == '.') part = digitRun(s, ++i, d, kept, true);
  if (whole + part == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool minus = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    int e = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (e < 100000) e = e * 10 + (s[i] - '0');
    }
    if (e >= 100000) d.exact = false;
    d.exponent += minus ? -e : e;
  }
  return i == s.size();
}

}  // namespace

bool readFloat(std::string_view text, float& out) {
  Decimal d;
  if (!scan(text, d)) return false;
  if (d.digits == 0) {
    out = d.negative ? -0.0f : 0.0f;
    return true;
  }
  // Digits and a power of ten both exact in a float: one division or multiplication rounds
  // once, to the nearest float, as strtof does.
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (d.exact && d.digits <= (uint64_t(1) << 24) && d.exponent >= -10 && d.exponent <= 10) {
    float f = static_cast<float>(d.digits);
    f = d.exponent < 0 ? f / kTens[-d.exponent] : f * kTens[d.exponent];
    out = d.negative ? -f : f;
    return true;
  }
  std::string copy(text);
  float f = std::strtof(copy.c_str(), nullptr);
  if (std::isinf(f)) return false;
  out = f;
  return true;
}

}  // namespace sk
