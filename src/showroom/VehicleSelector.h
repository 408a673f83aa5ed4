// A picker over vehicles already standing in the scene: the chosen one is active, every other
// one inactive, and each choice is stored under "SelectedVehicle".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class VehicleSelector : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;
  sk::Ref<sk::GameObject> selectedVehicle;  // kept for scenes that set it; not used

  void onStart() override;
  void SelectVehicle(int index);
  void AddVehicle(sk::Ref<sk::GameObject> vehicle);

  int shownIndex() const { return selectedIndex; }

  static void describe(sk::ComponentBuilder<VehicleSelector>& b) {
    b.field("vehicles", &VehicleSelector::vehicles)
        .field("selectedVehicle", &VehicleSelector::selectedVehicle)
        .op("SelectVehicle", &VehicleSelector::SelectVehicle)
        .op("AddVehicle", &VehicleSelector::AddVehicle);
  }

 private:
  void ShowVehicle();
  void SaveSelection();
  void LoadSelection();

  int selectedIndex = 0;
};

}  // namespace game
