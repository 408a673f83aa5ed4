/*
 * Keeps the choice as an object name instead of a list position. Start and SelectVehicle both end
 * in InstantiateVehicle, which searches the list for that name. Start spawns nothing when the
 * preferences service or the key is absent.
 */
#include "showroom/VehicleSelectionSystem.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "showroom/picker_keys.h"

namespace game {

void VehicleSelectionSystem::onStart() {
  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!p || !p->hasKey(kSelectedVehicleKey)) return;
  // A number stored there by another picker reads as "", which names no vehicle.
  selectedVehicle = p->getString(kSelectedVehicleKey, "");
  InstantiateVehicle(selectedVehicle);
}

void VehicleSelectionSystem::SelectVehicle(std::string vehicleName) {
  // Without a preferences service the choice is not stored, but the vehicle still spawns.
  if (sk::PreferencesStore* p = engine().service<sk::PreferencesStore>())
    p->setString(kSelectedVehicleKey, vehicleName);
  InstantiateVehicle(vehicleName);
}

void VehicleSelectionSystem::InstantiateVehicle(const std::string& vehicleName) {
  for (auto& v : vehicles) {
    sk::GameObject* entry = v.get();
    // The match is exact, including case, and the first of several entries with the same name is
    // taken.
    if (entry && entry->name == vehicleName) {
      scene().instantiate(*entry);
      return;
    }
  }
  if (!vehicleName.empty())
    sk::logInfo("VehicleSelectionSystem: no vehicle named '", vehicleName, "'");
}

}  // namespace game

SK_REGISTER_COMPONENT(game::VehicleSelectionSystem)
