/*
 * Looks up the tagged car's controller after a delay and keeps it; a click resets the controller
 * that currentCar returns for that reference and the scene.
 */
#include "showroom/ResetCarButton.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "showroom/CarSelectionSystem.h"
#include "showroom/current_car.h"

namespace game {

std::string componentText(const sk::Component* c) {
  // Null reaches this from GetSelectedCar when the tagged car has no CarController.
  if (!c) return "";
  return c->gameObject().name + " (" + c->typeName() + ")";
}

void ResetCarButton::onStart() {
  invoke("GetSelectedCar", 3);
}

void ResetCarButton::GetSelectedCar() {
  sk::GameObject* car = scene().findWithTag(kSelectedCarTag);
  if (!car) return;
  carController = car->getComponent<sk::CarController>();
  sk::logDebug("carController: ", componentText(carController.get()));
}

void ResetCarButton::OnClickResetCarButton() {
  if (sk::CarController* c = currentCar(carController, scene())) c->ResetCar();
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ResetCarButton)
