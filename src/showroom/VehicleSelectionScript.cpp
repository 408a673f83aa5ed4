/*
 * At start selectedVehicle only points at the stored choice's entry in the list; nothing is
 * spawned. A button press then checks its index, removes the copy left by an earlier press, spawns
 * a new one and stores the index.
 */
#include "showroom/VehicleSelectionScript.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "showroom/picker_keys.h"
#include "showroom/stored_choice.h"

namespace game {

void VehicleSelectionScript::onStart() {
  if (!vehicles.empty()) {
    int i = choiceOrFirst(storedInt(engine(), kSelectedVehicleIndexKey), vehicles.size(), "vehicle",
                          "VehicleSelectionScript");
    selectedVehicle = vehicles[static_cast<size_t>(i)];
  }
  for (size_t i = 0; i < vehicleButtons.size(); ++i) {
    sk::Button* b = vehicleButtons[i].get();
    if (!b) continue;
    // Captured by value, so each listener keeps the number of its own button after the loop ends.
    const int index = static_cast<int>(i);
    b->addListener([this, index] { SelectVehicle(index); });
  }
}

// Compares addresses, which tells a list entry from a copy spawned from it.
bool VehicleSelectionScript::isEntry(const sk::GameObject* obj) const {
  for (auto& v : vehicles)
    if (v.get() == obj) return true;
  return false;
}

void VehicleSelectionScript::SelectVehicle(int index) {
  // With 3 vehicles, a fourth button passes index 3: it is logged, and both the shown vehicle and
  // the stored number stay.
  if (index < 0 || static_cast<size_t>(index) >= vehicles.size() || !vehicles[index].get()) {
    sk::logWarning("VehicleSelectionScript: button ", index, " has no vehicle");
    return;
  }
  // The array's own entry (shown until the first press) is never destroyed.
  sk::GameObject* shown = selectedVehicle.get();
  if (shown && !isEntry(shown)) scene().destroy(*shown);
  selectedVehicle = &scene().instantiate(*vehicles[static_cast<size_t>(index)]);
  storeInt(engine(), kSelectedVehicleIndexKey, index);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::VehicleSelectionScript)
