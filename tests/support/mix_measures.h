// Measures of a stereo mix as the loopback device gives it (samples interleaved), over sample
// frames [from, to).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace sk::test {

inline double mixPeak(const std::vector<float>& x, size_t from, size_t to) {
  double m = 0;
  for (size_t i = 2 * from; i < std::min(2 * to, x.size()); ++i)
    m = std::max(m, double(std::fabs(x[i])));
  return m;
}

inline double mixRms(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 2 * from; i < std::min(2 * to, x.size()); ++i, ++n) sum += double(x[i]) * x[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

// What one mix has that the other has not: two mixes of the same run with one group's fader
// down leave that group's sound alone.
inline std::vector<float> mixMinus(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> d(std::min(a.size(), b.size()));
  for (size_t i = 0; i < d.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

inline double dbfs(double v) {
  return 20 * std::log10(std::max(v, 1e-9));
}

}  // namespace sk::test
