// Air resistance of a car: a force against its velocity that grows with the square of the speed.
// The drivetrain's own drag is a small linear one, which alone would let a car's speed grow
// without end at full throttle; the square law is what gives every car its top speed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"

namespace game {

class airDrag : public sk::Component {
 public:
  float dragArea = 0.7f;    // drag coefficient times frontal area, m^2
  float airDensity = 1.2f;  // kg/m^3

  void onStart() override;
  void onFixedUpdate() override;

  // The force (N, world axes) on a body moving at velocity v.
  sk::Vec3 force(sk::Vec3 v) const { return -0.5f * airDensity * dragArea * glm::length(v) * v; }

  static void describe(sk::ComponentBuilder<airDrag>& b) {
    b.field("dragArea", &airDrag::dragArea).field("airDensity", &airDrag::airDensity);
  }

 private:
  sk::Ref<sk::Rigidbody> body;
};

}  // namespace game
