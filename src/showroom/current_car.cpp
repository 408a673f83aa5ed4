/*
 * Resolves a control's car with the cheap test first, searching by tag only when a once-assigned
 * reference no longer yields one.
 */
#include "showroom/current_car.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "showroom/CarSelectionSystem.h"

namespace game {

sk::CarController* currentCar(sk::Ref<sk::CarController>& held, sk::Scene& scene) {
  if (sk::CarController* c = held.get()) return c;
  if (!held.assigned()) return nullptr;
  if (sk::GameObject* car = scene.findWithTag(kSelectedCarTag))
    if (sk::CarController* c = car->getComponent<sk::CarController>()) {
      // Stored back, so later calls return at the first test.
      held = c;
      return c;
    }
  return nullptr;
}

}  // namespace game
