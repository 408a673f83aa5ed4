// Spawns the vehicle stored under "SelectedVehicle" at a set place when the scene starts. The
// key is a field so that a scene can also bring in VehicleSelectionScript's choice (stored
// under "SelectedVehicleIndex").
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class LevelLoader : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;
  sk::Vec3 spawnPosition{0, 0, 0};
  sk::Quat spawnRotation{1, 0, 0, 0};
  std::string preferenceKey = "SelectedVehicle";

  void onStart() override;

  sk::GameObject* spawned() const { return spawned_.get(); }

  static void describe(sk::ComponentBuilder<LevelLoader>& b) {
    b.field("vehicles", &LevelLoader::vehicles)
        .field("spawnPosition", &LevelLoader::spawnPosition)
        .field("spawnRotation", &LevelLoader::spawnRotation)
        .field("preferenceKey", &LevelLoader::preferenceKey);
  }

 private:
  sk::Ref<sk::GameObject> spawned_;
};

}  // namespace game
