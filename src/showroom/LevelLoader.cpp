/*
 * Start passes the stored number and the list size through choiceOrFirst and instantiates the
 * entry at the resulting index; an empty list only logs a warning, and an empty entry spawns
 * nothing.
 */
#include "showroom/LevelLoader.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "showroom/stored_choice.h"

namespace game {

void LevelLoader::onStart() {
  if (vehicles.empty()) {
    sk::logWarning("LevelLoader on '", gameObject().name, "': no vehicles");
    return;
  }
  const int i =
      choiceOrFirst(storedInt(engine(), preferenceKey), vehicles.size(), "vehicle", "LevelLoader");
  if (sk::GameObject* entry = vehicles[static_cast<size_t>(i)].get())
    spawned_ = &scene().instantiate(*entry, spawnPosition, spawnRotation);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::LevelLoader)
