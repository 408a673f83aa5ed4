// The vehicle yard's stand: every car of the scene is a show car, parked on its spot with the
// handbrake on, whatever the keys, a pad or a finger do (the yard's pads are where they drive).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class ParkedCars : public sk::Component {
 public:
  // Each physics step, before the cars' own (a picker's new car included): a car spawned by a
  // press is parked before its first step reads the axes.
  void onFixedUpdate() override;

  static void describe(sk::ComponentBuilder<ParkedCars>&) {}
};

}  // namespace game
