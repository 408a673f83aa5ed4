/*
 * Restores a stored index at start, activates the vehicle there and hides the rest. A later
 * selection goes through the same display step and is then stored.
 */
#include "showroom/VehicleSelector.h"

#include "platform/core/log.h"
#include "showroom/picker_keys.h"
#include "showroom/stored_choice.h"

namespace game {

void VehicleSelector::onStart() {
  LoadSelection();
  ShowVehicle();
}

void VehicleSelector::SelectVehicle(int index) {
  // A refused index leaves the shown vehicle and the stored choice as they were: with 3 vehicles,
  // 3 and -1 are both refused.
  if (index < 0 || static_cast<size_t>(index) >= vehicles.size()) {
    sk::logWarning("VehicleSelector: no vehicle ", index, " of ", vehicles.size());
    return;
  }
  selectedIndex = index;
  ShowVehicle();
  SaveSelection();
}

void VehicleSelector::AddVehicle(sk::Ref<sk::GameObject> vehicle) {
  vehicles.push_back(vehicle);
}

void VehicleSelector::ShowVehicle() {
  // An empty reference is skipped but keeps its place, so the other indices do not shift.
  for (size_t i = 0; i < vehicles.size(); ++i)
    if (sk::GameObject* v = vehicles[i].get()) v->setActive(static_cast<int>(i) == selectedIndex);
}

void VehicleSelector::SaveSelection() {
  storeInt(engine(), kSelectedVehicleKey, selectedIndex);
}

void VehicleSelector::LoadSelection() {
  selectedIndex = choiceOrFirst(storedInt(engine(), kSelectedVehicleKey), vehicles.size(),
                                "vehicle", "VehicleSelector");
}

}  // namespace game

SK_REGISTER_COMPONENT(game::VehicleSelector)
