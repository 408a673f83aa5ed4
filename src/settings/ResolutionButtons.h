// Percentage buttons placed by the scene author: button i renders the game at 60 % + 10 % × i of
// the display's resolution as measured before the first frame; the choice is re-applied at the
// next start.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class ResolutionButtons : public sk::Component {
 public:
  std::vector<sk::Ref<sk::Button>> resolutionButtons;

  void onStart() override;

  // The factor of the button at index i: 0.6 + 0.1 × i in single precision.
  static float factorOf(int index);

  static void describe(sk::ComponentBuilder<ResolutionButtons>& b) {
    b.field("resolutionButtons", &ResolutionButtons::resolutionButtons);
  }

 private:
  void ChangeResolution(float percentage);

  int nativeWidth = 0, nativeHeight = 0;
};

}  // namespace game
