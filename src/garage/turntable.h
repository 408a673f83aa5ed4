// The garage's turntable: turns its object slowly about the vertical axis, and with it the car
// shown on it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class turntable : public sk::Component {
 public:
  float degreesPerSecond = 12;

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<turntable>& b) {
    b.field("degreesPerSecond", &turntable::degreesPerSecond);
  }
};

}  // namespace game
