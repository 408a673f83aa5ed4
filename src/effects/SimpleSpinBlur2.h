// The spin blur for materials that are opaque at rest: measures the turn per second of physics
// time, switches the material to alpha blending while blurred and back to opaque when sharp,
// and fades the alpha in and out over opacityLerpTime.
#pragma once

#include <deque>

#include "effects/SimpleSpinBlur.h"

namespace game {

class SimpleSpinBlur2 : public sk::Component {
 public:
  using AdvancedSettings = spinblur::AdvancedSettings;

  int shutterSpeed = 4;
  int Samples = 8;
  float alphaOffset = 0;
  AdvancedSettings advancedSettings;

  void onStart() override;
  void onUpdate() override;

  sk::Material* SSB_Material() const { return target_.material.get(); }
  int lastCopies() const { return lastCopies_; }
  float lastSpeed() const { return lastSpeed_; }
  float opacity() const { return currentOpacity; }
  bool blurred() const { return blurred_; }

  static void describe(sk::ComponentBuilder<SimpleSpinBlur2>& b) {
    b.field("shutterSpeed", &SimpleSpinBlur2::shutterSpeed)
        .field("Samples", &SimpleSpinBlur2::Samples)
        .field("alphaOffset", &SimpleSpinBlur2::alphaOffset)
        .field("advancedSettings", &SimpleSpinBlur2::advancedSettings);
  }

 private:
  void setBlended(sk::Material& m) const;
  void setOpaque(sk::Material& m) const;

  spinblur::Target target_;
  std::deque<sk::Quat> rotationQueue;
  float currentOpacity = 0;
  float opacityLerpTime = 0.1f;  // s
  int lastCopies_ = 0;
  float lastSpeed_ = 0;
  bool blurred_ = false;
  bool ready_ = false;
  bool warned_ = false;
};

}  // namespace game
