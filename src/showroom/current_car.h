// The car a free-roam control acts on: the one it holds, or, once that car has been destroyed
// (the player picked another in the side panel), the car that now carries the tag.
#pragma once

#include "platform/core/object.h"
#include "platform/vehiclekit/car_controller.h"

namespace sk {
class Scene;
}

namespace game {

// A control that never had a car (before its look-up) still has none: the look-up's delay stays.
sk::CarController* currentCar(sk::Ref<sk::CarController>& held, sk::Scene& scene);

}  // namespace game
