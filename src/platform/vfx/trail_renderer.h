// A ribbon behind a moving object: points dropped while it emits, each fading out over `time`
// seconds. Faces the camera, or lies flat on the ground (tyre marks).
#pragma once

#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace sk {

enum class TrailAlignment { View, Ground };
SK_ENUM_NAMES(TrailAlignment, "view", "ground")

struct TrailPoint {
  Vec3 position;
  Vec3 up;  // the object's up when the point was dropped (ground alignment)
  double born = 0;
  bool breakBefore = false;  // emission stopped before this point: no segment to the previous
};

class TrailRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "TrailRenderer";
  bool emitting = true;
  float time = 5;  // seconds a point lives
  float startWidth = 0.25f;
  float endWidth = 0.25f;
  float minVertexDistance = 0.1f;
  Color startColor{0.05f, 0.05f, 0.05f, 0.8f};
  Color endColor{0.05f, 0.05f, 0.05f, 0};
  TrailAlignment alignment = TrailAlignment::View;
  AssetRef<Material> material;

  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void clear() { points_.clear(); }
  const std::vector<TrailPoint>& points() const { return points_; }
  // Seconds of game time now (the age of a point is now() - born).
  double now() const;
  static void describe(ComponentBuilder<TrailRenderer>& b);

 private:
  std::vector<TrailPoint> points_;
  bool wasEmitting_ = false;
};

}  // namespace sk
