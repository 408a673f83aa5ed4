// A slider that renders the game at its value's share of the display's resolution (measured
// before the first frame), never below half; the value is re-applied at the next start.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/slider.h"

namespace game {

class ResolutionSlider : public sk::Component {
 public:
  sk::Ref<sk::Slider> slider;

  void onStart() override;

  static void describe(sk::ComponentBuilder<ResolutionSlider>& b) {
    b.field("slider", &ResolutionSlider::slider);
  }

 private:
  void ChangeResolution(float value);

  int nativeWidth = 0, nativeHeight = 0;
};

}  // namespace game
