// A picker by name: SelectVehicle stores the vehicle's object name under "SelectedVehicle" and
// adds a new instance of it; the next start spawns the stored name again.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class VehicleSelectionSystem : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;

  void onStart() override;
  void SelectVehicle(std::string vehicleName);

  const std::string& storedName() const { return selectedVehicle; }

  static void describe(sk::ComponentBuilder<VehicleSelectionSystem>& b) {
    b.field("vehicles", &VehicleSelectionSystem::vehicles)
        .op("SelectVehicle", &VehicleSelectionSystem::SelectVehicle);
  }

 private:
  void InstantiateVehicle(const std::string& vehicleName);

  std::string selectedVehicle;
};

}  // namespace game
