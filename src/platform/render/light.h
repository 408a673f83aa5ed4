// The sun: a directional light along its object's forward axis, with optional shadows.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

enum class LightShadows { None, Hard, Soft };
SK_ENUM_NAMES(LightShadows, "none", "hard", "soft")

class Light : public Component {
 public:
  static constexpr const char* kTypeName = "Light";
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1.2f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.85f;
  float shadowBias = 0.05f;

  void onEnable() override;
  void onDisable() override;
  // The brightest enabled light of the scene.
  static Light* sun(Scene& s);
  static void describe(ComponentBuilder<Light>& b);
};

}  // namespace sk
