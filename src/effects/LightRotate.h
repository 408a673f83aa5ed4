// Turns its object (a light, a rotating beacon) about the world vertical axis.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class LightRotate : public sk::Component {
 public:
  float speed = 10;  // degrees per second

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<LightRotate>& b) {
    b.field("speed", &LightRotate::speed);
  }
};

}  // namespace game
