#include "showroom/LoadSelectedCar.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "showroom/CarSelectionSystem.h"

namespace game {

void LoadSelectedCar::onStart() {
  carSelectionSystem = scene().findObjectOfType<CarSelectionSystem>();
  CarSelectionSystem* s = carSelectionSystem.get();
  if (!s) {
    sk::logWarning("LoadSelectedCar: no CarSelectionSystem in the scene");
    return;
  }
  s->ShowSelectedCar();
  sk::GameObject* car = s->selectedCar.get();
  if (!car) return;
  // The copy keeps the tag: the first instance stays where its template placed it.
  scene().instantiate(*car, kStartPoint, sk::identityQuat());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::LoadSelectedCar)
