// Keyframed curves evaluated by cubic Hermite between keys and clamped outside them.
#pragma once

#include <vector>

namespace sk {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key
  float outTangent = 0;  // slope leaving this key
};

struct Curve {
  std::vector<Keyframe> keys;  // kept sorted by time

  Curve() = default;
  explicit Curve(std::vector<Keyframe> k);
  // Keys with tangents that make a smooth curve through the points (finite differences).
  static Curve smooth(const std::vector<std::pair<float, float>>& points);
  static Curve linear(float t0, float v0, float t1, float v1);

  // 0 for an empty curve; the first or last value outside the keys.
  float evaluate(float t) const;
  void addKey(Keyframe k);
  void sortKeys();
  bool operator==(const Curve&) const;
};

}  // namespace sk
