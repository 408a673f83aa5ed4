// What a catalogue car can do, worked out from its drivetrain, wheels and body, with the
// upgrade levels stored for it: the figures behind the garage's bars.
#pragma once

#include "platform/core/game_object.h"
#include "platform/prefs/preferences.h"

namespace game {

struct carStats {
  float topSpeedKph = 0;  // where top gear runs out of revs, or the drag stops the car first
  float zeroTo100 = 0;    // seconds to 100 km/h at the engine's peak pull
  float handling = 0;     // sideways grip over the car's weight, 0..10
  // 0..1 on the garage's fixed scales, the same for every car.
  float topSpeedBar() const;
  float accelerationBar() const;
  float handlingBar() const;
};

// The stats of a car template (its controller, body, wheels and upgrade component), with
// the levels the profile holds for it when a store is given. Zeros for an object that is
// not a car.
carStats statsOf(const sk::GameObject& car, const sk::PreferencesStore* profile);

}  // namespace game
