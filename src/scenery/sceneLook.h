// A scene's atmosphere: the fog colour and distances and the sky light that the renderer uses
// while this scene runs. Whether fog is drawn at all stays the graphics settings' choice.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace game {

class sceneLook : public sk::Component {
 public:
  sk::Color fogColor{0.62f, 0.70f, 0.80f, 1};
  float fogStart = 60;  // m
  float fogEnd = 450;   // m
  sk::Color ambientSky{0.55f, 0.65f, 0.80f, 1};
  sk::Color ambientEquator{0.45f, 0.47f, 0.50f, 1};
  sk::Color ambientGround{0.22f, 0.20f, 0.18f, 1};

  void onCreate() override;

  static void describe(sk::ComponentBuilder<sceneLook>& b) {
    b.field("fogColor", &sceneLook::fogColor)
        .field("fogStart", &sceneLook::fogStart)
        .field("fogEnd", &sceneLook::fogEnd)
        .field("ambientSky", &sceneLook::ambientSky)
        .field("ambientEquator", &sceneLook::ambientEquator)
        .field("ambientGround", &sceneLook::ambientGround);
  }
};

}  // namespace game
