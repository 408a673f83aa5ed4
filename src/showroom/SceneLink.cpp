/*
 * Hands the scene name from a button's binding to the engine.
 */
#include "showroom/SceneLink.h"

#include "platform/core/engine.h"

namespace game {

void SceneLink::loadScene(std::string name) {
  engine().loadScene(name);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::SceneLink)
