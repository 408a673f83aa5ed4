#include "platform/core/math.h"

#include <cmath>

namespace sk {

Quat angleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return identityQuat();
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat fromEuler(Vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

float wrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative number plus 360 rounds to 360 in float.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

Vec3 toEuler(Quat q) {
  // M = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  Mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];
  float x = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
  float y, z;
  if (std::abs(m12) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(Vec3 dir, Vec3 up) {
  float len = glm::length(dir);
  if (len < 1e-9f) return identityQuat();
  Vec3 f = dir / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up and forward are parallel: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(Mat3(r, u, f)));
}

}  // namespace sk
