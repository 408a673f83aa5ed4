// A picker with one button per vehicle: each press replaces the shown vehicle by a new one at
// its template's own place and stores its number under "SelectedVehicleIndex".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class VehicleSelectionScript : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;
  sk::Ref<sk::GameObject> selectedVehicle;
  std::vector<sk::Ref<sk::Button>> vehicleButtons;

  void onStart() override;

  static void describe(sk::ComponentBuilder<VehicleSelectionScript>& b) {
    b.field("vehicles", &VehicleSelectionScript::vehicles)
        .field("selectedVehicle", &VehicleSelectionScript::selectedVehicle)
        .field("vehicleButtons", &VehicleSelectionScript::vehicleButtons);
  }

 private:
  void SelectVehicle(int index);
  bool isEntry(const sk::GameObject* obj) const;
};

}  // namespace game
