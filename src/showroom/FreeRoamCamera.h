// The open maps' chase camera: follows the car tagged "SelectedCar" (whichever instance is
// current, since a car button spawns a new one) from behind and above, looking over its roof.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/io/registry.h"

namespace game {

class FreeRoamCamera : public sk::Component {
 public:
  float distance = 7.5f;    // m behind the car
  float height = 2.8f;      // m above it
  float lookHeight = 1.0f;  // m above the car's origin
  float followRate = 4.5f;  // 1/s: how fast the camera closes the gap

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<FreeRoamCamera>& b) {
    b.field("distance", &FreeRoamCamera::distance)
        .field("height", &FreeRoamCamera::height)
        .field("lookHeight", &FreeRoamCamera::lookHeight)
        .field("followRate", &FreeRoamCamera::followRate);
  }

 private:
  sk::Ref<sk::GameObject> car_;
  bool placed_ = false;
};

}  // namespace game
