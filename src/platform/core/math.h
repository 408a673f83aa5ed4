// Vector, quaternion and colour types of the engine. x right, y up, z forward.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// Linear RGBA, each 0..1 (values above 1 are allowed for HDR emission).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 vec() const { return {r, g, b, a}; }
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline Quat identityQuat() {
  return Quat(1, 0, 0, 0);
}

// Angle-axis rotation; +angle about y turns forward towards +x, about x pitches forward down.
Quat angleAxis(float degrees, Vec3 axis);

// Euler angles in degrees, composed yaw * pitch * roll (roll applied first).
Quat fromEuler(Vec3 degrees);
// Each angle in [0, 360).
Vec3 toEuler(Quat q);

// Rotation whose forward (+z) points along dir and whose up is as close to up as possible.
Quat lookRotation(Vec3 dir, Vec3 up = Vec3(0, 1, 0));

// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float deg);

}  // namespace sk
