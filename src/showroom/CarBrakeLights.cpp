#include "showroom/CarBrakeLights.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/vehiclekit/car_controller.h"

namespace game {

void CarBrakeLights::onStart() {
  car_ = gameObject().getComponent<sk::CarController>();
  sk::MeshRenderer* first = lights.empty() ? nullptr : lights.front().get();
  if (!car_ || !first || !first->sharedMaterial()) {
    sk::logWarning("CarBrakeLights on '", gameObject().name,
                   "': needs a CarController and lamps with a material; the lights stay as "
                   "they are");
    car_ = nullptr;
    return;
  }
  lamps_ = std::make_shared<sk::Material>(*first->sharedMaterial());
  darkEmission_ = lamps_->getColor("_EmissionColor");
  for (auto& ref : lights)
    if (sk::MeshRenderer* r = ref.get()) r->setSharedMaterial(lamps_);
}

// The controller's own rule: the pedal that pushes against the gear brakes, and a car at rest
// with no pedal holds its brakes; a parked car (no one reading the pedals) shows nothing.
bool CarBrakeLights::braking() const {
  const float pedal = car_->gear < 0 ? -car_->throttleInput : car_->throttleInput;
  if (pedal < 0) return true;
  constexpr float kStandingKph = 1.08f;  // 0.3 m/s, where the controller holds the car
  return car_->readInput && pedal == 0 && std::abs(car_->speedKph) < kStandingKph;
}

void CarBrakeLights::onFixedUpdate() {
  if (!car_) return;
  bool on = braking();
  if (on == lit_) return;
  lamps_->setColor("_EmissionColor", on ? litEmission : darkEmission_);
  lit_ = on;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::CarBrakeLights)
