// A picker with next, previous and select buttons: the shown vehicle stands at this object's
// place; only select stores its number.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class VehicleSelection : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;
  int currentVehicleIndex = 0;
  sk::Ref<sk::GameObject> currentVehicle;
  sk::Ref<sk::Button> nextButton, prevButton, selectButton;

  void onStart() override;
  void NextVehicle();
  void PrevVehicle();

  static void describe(sk::ComponentBuilder<VehicleSelection>& b);

 private:
  void SelectVehicle();
  void UpdateCurrentVehicle();
};

}  // namespace game
