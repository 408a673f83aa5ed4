/*
 * Finds the button on its own object and makes a click reset that object's transform; a car
 * controller there, if present, supplies the body reference.
 */
#include "showroom/ButtonReset.h"

#include "platform/core/game_object.h"
#include "platform/vehiclekit/car_controller.h"

namespace game {

void ButtonReset::onStart() {
  resetButton = gameObject().getComponent<sk::Button>();
  if (sk::Button* b = resetButton.get()) b->addListener([this] { ResetCar(); });
  if (auto* c = gameObject().getComponent<sk::CarController>()) rigid = c->rigidbody();
}

void ButtonReset::ResetCar() {
  sk::resetPose(transform());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ButtonReset)
