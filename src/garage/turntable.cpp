/*
 * Spins its object about the world's vertical axis by degreesPerSecond times the frame time,
 * skipping non-finite steps.
 */
#include "garage/turntable.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void turntable::onUpdate() {
  float step = degreesPerSecond * time().deltaTime;
  if (!std::isfinite(step)) return;
  transform().rotate({0, step, 0}, sk::Space::World);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::turntable)
