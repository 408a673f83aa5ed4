/*
 * Adds velocity times frame time to the world position each frame, so speed is independent of
 * frame rate.
 */
#include "effects/Movement.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void Movement::onUpdate() {
  transform().setPosition(transform().position() + movementVector * time().deltaTime);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::Movement)
