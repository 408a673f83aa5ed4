// The brake lights of a computer-driven car (the player's are carEffects'): lit while its own
// input brakes or while it stands, from the same rule and colours, on the car's own material.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace game {

class controller;
class inputManager;

class tailLights : public sk::Component {
 public:
  sk::AssetRef<sk::Material> brakeLights;

  void onStart() override;
  void onFixedUpdate() override;
  bool lit() const { return lit_; }

  static void describe(sk::ComponentBuilder<tailLights>& b) {
    b.field("brakeLights", &tailLights::brakeLights);
  }

 private:
  controller* controller_ = nullptr;
  inputManager* input_ = nullptr;
  bool lit_ = false;
  bool set_ = false;
};

}  // namespace game
