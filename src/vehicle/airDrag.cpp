/*
 * Finds the car's body at start and applies the drag force each physics step unless it is
 * kinematic.
 */
#include "vehicle/airDrag.h"

#include "platform/core/game_object.h"

namespace game {

void airDrag::onStart() {
  body = gameObject().getComponent<sk::Rigidbody>();
}

void airDrag::onFixedUpdate() {
  sk::Rigidbody& rb = *body;
  if (rb.isKinematic) return;
  rb.addForce(force(rb.velocity()));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::airDrag)
