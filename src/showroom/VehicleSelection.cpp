/*
 * The index is the state everything here turns on: start reads it from the store, next and
 * previous step it round the list, and each of these then calls UpdateCurrentVehicle to swap the
 * shown copy. Select writes the index to the store and leaves the shown copy alone. Browsing
 * without select therefore leaves the stored choice as it was.
 */
#include "showroom/VehicleSelection.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "showroom/picker_keys.h"
#include "showroom/stored_choice.h"

namespace game {

void VehicleSelection::describe(sk::ComponentBuilder<VehicleSelection>& b) {
  b.field("vehicles", &VehicleSelection::vehicles)
      .field("currentVehicleIndex", &VehicleSelection::currentVehicleIndex)
      .field("currentVehicle", &VehicleSelection::currentVehicle)
      .field("nextButton", &VehicleSelection::nextButton)
      .field("prevButton", &VehicleSelection::prevButton)
      .field("selectButton", &VehicleSelection::selectButton)
      .op("NextVehicle", &VehicleSelection::NextVehicle)
      .op("PrevVehicle", &VehicleSelection::PrevVehicle);
}

void VehicleSelection::onStart() {
  if (sk::Button* b = nextButton.get()) b->addListener([this] { NextVehicle(); });
  if (sk::Button* b = prevButton.get()) b->addListener([this] { PrevVehicle(); });
  if (sk::Button* b = selectButton.get()) b->addListener([this] { SelectVehicle(); });
  // The index must be set before the update below, which uses it on the list without a range
  // check.
  currentVehicleIndex = choiceOrFirst(storedInt(engine(), kSelectedVehicleKey), vehicles.size(),
                                      "vehicle", "VehicleSelection");
  UpdateCurrentVehicle();
}

void VehicleSelection::NextVehicle() {
  if (vehicles.empty()) return;
  // Wraps past the end: with 4 vehicles, index 3 goes to 4 % 4 = 0.
  currentVehicleIndex = (currentVehicleIndex + 1) % static_cast<int>(vehicles.size());
  UpdateCurrentVehicle();
}

void VehicleSelection::PrevVehicle() {
  if (vehicles.empty()) return;
  const int n = static_cast<int>(vehicles.size());
  // Adding n keeps the remainder from going negative: with 4 vehicles, index 0 gives (0 - 1 + 4) %
  // 4 = 3, the last one, whereas -1 % 4 is -1 in C++.
  currentVehicleIndex = (currentVehicleIndex - 1 + n) % n;
  UpdateCurrentVehicle();
}

void VehicleSelection::SelectVehicle() {
  storeInt(engine(), kSelectedVehicleKey, currentVehicleIndex);
}

void VehicleSelection::UpdateCurrentVehicle() {
  // Whatever currentVehicle refers to is destroyed, so it must hold a spawned copy and not one of
  // the entries in vehicles.
  if (sk::GameObject* shown = currentVehicle.get()) scene().destroy(*shown);
  currentVehicle.reset();
  if (vehicles.empty()) {
    sk::logWarning("VehicleSelection on '", gameObject().name, "': no vehicles to show");
    return;
  }
  sk::GameObject* entry = vehicles[static_cast<size_t>(currentVehicleIndex)].get();
  // An empty entry shows nothing, but the index stands, so the next press moves on from it.
  if (!entry) return;
  currentVehicle = &scene().instantiate(*entry, transform().position(), transform().rotation());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::VehicleSelection)
