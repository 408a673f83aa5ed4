// Puts a copy of the chosen, painted car at a fixed start point of the scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class CarSelectionSystem;

class LoadSelectedCar : public sk::Component {
 public:
  static constexpr sk::Vec3 kStartPoint{28, 2, -48};

  void onStart() override;

  static void describe(sk::ComponentBuilder<LoadSelectedCar>&) {}

 private:
  sk::Ref<CarSelectionSystem> carSelectionSystem;
};

}  // namespace game
