// Moves its object at a constant velocity in world space (clouds, passing traffic).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace game {

class Movement : public sk::Component {
 public:
  sk::Vec3 movementVector{0, 0, 0};  // m/s, world space

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<Movement>& b) {
    b.field("movementVector", &Movement::movementVector);
  }
};

}  // namespace game
