/*
 * Sets the brake light material's emission colour from the car's input and speed. The sibling
 * components are looked up once in onStart, and every fixed step reads them.
 */
#include "vehicle/tailLights.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "vehicle/carEffects.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"

namespace game {

void tailLights::onStart() {
  controller_ = gameObject().getComponent<controller>();
  input_ = gameObject().getComponent<inputManager>();
  if (!controller_ || !input_ || !brakeLights)
    sk::logWarning("tailLights on '", gameObject().name,
                   "': needs a controller, an inputManager and a brakeLights material; the "
                   "lights stay dark");
}

void tailLights::onFixedUpdate() {
  if (!controller_ || !input_ || !brakeLights) return;
  bool on = input_->vertical < 0 || controller_->KPH <= 1;
  // The material is written only on a change; set_ lets the first write through even when it
  // equals lit_'s initial false.
  if (set_ && on == lit_) return;
  brakeLights->setColor("_EmissionColor", on ? carEffects::kLightsOn : carEffects::kLightsOff);
  lit_ = on;
  set_ = true;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::tailLights)
