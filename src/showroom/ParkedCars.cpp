/*
 * Each physics step looks up the scene's cars afresh and overrides their input, so newly spawned
 * ones are covered.
 */
#include "showroom/ParkedCars.h"

#include "platform/core/scene.h"
#include "platform/vehiclekit/car_controller.h"

namespace game {

void ParkedCars::onFixedUpdate() {
  for (sk::CarController* car : scene().findObjectsOfType<sk::CarController>()) {
    car->readInput = false;
    car->setInput({0, 0, true});
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ParkedCars)
