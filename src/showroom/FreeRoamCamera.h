// The open maps' chase camera: follows the car tagged "SelectedCar" (whichever instance is
// current, since a car button spawns a new one), or else the scene's first packaged car, from
// behind and above, looking over its roof.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class FreeRoamCamera : public sk::Component {
 public:
  float distance = 7.5f;    // m behind the car
  float height = 2.8f;      // m above it
  float lookHeight = 1.0f;  // m above the car's origin
  float followRate = 4.5f;  // 1/s: how fast the camera closes the gap
  // Holds the placed view (a showroom stand) until the car has driven a few metres away.
  bool stayUntilMoved = false;

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<FreeRoamCamera>& b) {
    b.field("distance", &FreeRoamCamera::distance)
        .field("height", &FreeRoamCamera::height)
        .field("lookHeight", &FreeRoamCamera::lookHeight)
        .field("followRate", &FreeRoamCamera::followRate)
        .field("stayUntilMoved", &FreeRoamCamera::stayUntilMoved);
  }

 private:
  sk::Ref<sk::GameObject> car_;
  bool placed_ = false;
  bool moved_ = false;
  sk::Vec3 seenAt_{0};
};

}  // namespace game
