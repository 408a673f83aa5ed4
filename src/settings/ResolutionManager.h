// One generated button per resolution step (50 % to 100 % of the display); a click renders the
// game at that share of the display's resolution, and the step is re-applied at the next start.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class ResolutionManager : public sk::Component {
 public:
  sk::Ref<sk::GameObject> resolutionButtonTemplate;  // a button with a text label
  sk::Ref<sk::GameObject> buttonParent;

  void onStart() override;

  int currentStep() const { return currentResolutionStep; }
  // The step a stored or clicked factor selects (its tenfold rounded, less 5); -1 outside.
  static int stepIndex(float scale);

  static void describe(sk::ComponentBuilder<ResolutionManager>& b) {
    b.field("resolutionButtonTemplate", &ResolutionManager::resolutionButtonTemplate)
        .field("buttonParent", &ResolutionManager::buttonParent);
  }

 private:
  void CreateResolutionButtons();
  void ChangeResolution(float step);
  void SetResolution(float scale);
  void LoadResolution();

  std::array<float, 6> resolutionSteps{0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  int currentResolutionStep = 5;
};

}  // namespace game
