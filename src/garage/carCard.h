// The browse screen's card of the car on the turntable: its name, its price or "OWNED", and
// bars for top speed, acceleration and handling from its drivetrain and stored upgrades.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

class awakeManager;

class carCard : public sk::Component {
 public:
  sk::Ref<awakeManager> menu;
  sk::Ref<sk::Text> carName;
  sk::Ref<sk::Text> price;
  sk::Ref<sk::Slider> topSpeed, acceleration, handling;
  sk::Ref<sk::Text> topSpeedText, accelerationText, handlingText;

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<carCard>& b);
};

}  // namespace game
