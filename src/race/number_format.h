// The dashboard's number pattern "0": no decimals, halves away from zero.
#pragma once

#include <cmath>
#include <string>

namespace game {

inline std::string formatWhole(float v) {
  if (!std::isfinite(v)) return "0";
  long r = std::lround(v);
  return std::to_string(r);
}

}  // namespace game
