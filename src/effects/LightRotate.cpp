/*
 * Adds a yaw of speed times the frame time each frame, so the turn rate does not depend on frame
 * rate.
 */
#include "effects/LightRotate.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void LightRotate::onUpdate() {
  transform().rotate(sk::Vec3(0, time().deltaTime * speed, 0), sk::Space::World);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::LightRotate)
