// The six planes of a view-projection matrix and a box test against them: the renderer culls
// with it, and effects use it to tell whether a surface is in a camera's view.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace sk::render {

struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // Gribb-Hartmann: rows combined; clip space z in -w..w.
    Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // A world-space box, false only when it lies wholly outside one plane.
  bool visible(Vec3 mn, Vec3 mx) const {
    for (const Vec4& p : planes) {
      Vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
      if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
  }
};

// Whether the shadow of the box mn..mx, cast along lightDir (unit, from the light), can fall
// within the view up to distance from the eye: the box swept along the light until it has come
// down its own height and 10 m more (slopes, receivers below it) tested against the view.
inline bool shadowInView(const Frustum& view, Vec3 eye, float distance, Vec3 lightDir, Vec3 mn,
                         Vec3 mx) {
  float drop = (mx.y - mn.y + 10.0f) / std::max(-lightDir.y, 0.1f);
  Vec3 end = lightDir * drop;
  Vec3 smn = glm::min(mn, mn + end), smx = glm::max(mx, mx + end);
  Vec3 nearest = glm::clamp(eye, smn, smx);
  return glm::length(nearest - eye) <= distance && view.visible(smn, smx);
}

// The world box around a local box under m.
inline void worldBounds(const Mat4& m, Vec3 mn, Vec3 mx, Vec3& outMin, Vec3& outMax) {
  Vec3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
  Vec3 wc = Vec3(m * Vec4(c, 1));
  Vec3 we(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
          std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
          std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z);
  outMin = wc - we;
  outMax = wc + we;
}

}  // namespace sk::render
