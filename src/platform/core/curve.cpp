/*
 * Keeps keyframes sorted by time and interpolates between the two that surround the requested
 * time. The constructor, smooth and addKey keep the order that the binary search in evaluate
 * relies on; code that edits keys directly must call sortKeys before evaluating.
 */
#include "platform/core/curve.h"

#include <algorithm>
#include <cmath>

namespace sk {

Curve::Curve(std::vector<Keyframe> k) : keys(std::move(k)) {
  sortKeys();
}

void Curve::sortKeys() {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::addKey(Keyframe k) {
  // upper_bound puts the new key after those with an equal time, the same order that the stable
  // sort keeps.
  auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                             [](float t, const Keyframe& a) { return t < a.time; });
  keys.insert(it, k);
}

Curve Curve::smooth(const std::vector<std::pair<float, float>>& points) {
  Curve c;
  for (auto [t, v] : points) c.keys.push_back({t, v, 0, 0});
  c.sortKeys();
  size_t n = c.keys.size();
  for (size_t i = 0; i < n; ++i) {
    float slope = 0;
    if (n > 1) {
      // An end key stands in for its missing neighbour, which makes the slope there one-sided. For
      // the points (0,0), (1,2), (3,4) the first slope is 2/1 = 2 and the middle one 4/3.
      const Keyframe& a = c.keys[i == 0 ? 0 : i - 1];
      const Keyframe& b = c.keys[i + 1 >= n ? n - 1 : i + 1];
      if (b.time > a.time) slope = (b.value - a.value) / (b.time - a.time);
    }
    c.keys[i].inTangent = c.keys[i].outTangent = slope;
  }
  return c;
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, s, s}, {t1, v1, s, s}});
}

float Curve::evaluate(float t) const {
  // NaN fails both range checks below and would make upper_bound return end(), which must not be
  // dereferenced.
  if (keys.empty() || std::isnan(t)) return keys.empty() ? 0.0f : keys.front().value;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // t now lies strictly between the first and last times, so the key found has a predecessor.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // A tangent of infinity is a step, as editors write it for constant keys.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  // Tangents are slopes per unit of time, so dt scales them to the segment. Halfway, the weights
  // are 0.5, 0.125, 0.5 and -0.125: keys (0,0) and (2,4) with slopes of 2 give 0.5 + 2 - 0.5 = 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool Curve::operator==(const Curve& o) const {
  if (keys.size() != o.keys.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Keyframe &a = keys[i], &b = o.keys[i];
    if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent ||
        a.outTangent != b.outTangent)
      return false;
  }
  return true;
}

}  // namespace sk
