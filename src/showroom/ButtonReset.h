// Puts its own scene object back on its wheels: heading kept, pitch and roll gone, 3 m up.
// The button widget on the same object resets on click.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"

namespace game {

class ButtonReset : public sk::Component {
 public:
  sk::Ref<sk::Rigidbody> rigid;

  void onStart() override;
  void ResetCar();

  static void describe(sk::ComponentBuilder<ButtonReset>& b) {
    b.field("rigid", &ButtonReset::rigid).op("ResetCar", &ButtonReset::ResetCar);
  }

 private:
  sk::Ref<sk::Button> resetButton;
};

}  // namespace game
