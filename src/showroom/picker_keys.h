// The pickers' keys. "SelectedVehicle" holds an entry number for VehicleSelection,
// VehicleSelector and LevelLoader, and an entry's object name for VehicleSelectionSystem; a
// read of the form the other kind wrote gives the reader's default (the store's rule for a
// key of another type), so each side falls back to its own first-run behaviour.
#pragma once

namespace game {

inline constexpr const char* kSelectedVehicleKey = "SelectedVehicle";
inline constexpr const char* kSelectedVehicleIndexKey = "SelectedVehicleIndex";

}  // namespace game
