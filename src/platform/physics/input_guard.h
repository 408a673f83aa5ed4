// Checks on numbers that reach the physics from components: nothing that is not finite ever
// gets into Bullet. Platform-internal.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

inline bool isFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// "Rigidbody on 'car/body'", for log lines.
std::string describeOwner(const Component& c);

// Logs that a call on c was given a value that is not finite and was ignored. Repeats of one
// kind are logged a few times, then every thousandth time.
void reportNonFinite(const Component& c, const char* what);

}  // namespace sk
