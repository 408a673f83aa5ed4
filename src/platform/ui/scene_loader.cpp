/*
 * Passes scene changes to the engine; a reload loads the active scene again by name.
 */
#include "platform/ui/scene_loader.h"

#include "platform/core/engine.h"

namespace sk {

void SceneLoader::loadScene(const std::string& name) {
  engine().loadScene(name);
}

void SceneLoader::reloadScene() {
  engine().loadScene(engine().activeSceneName());
}

}  // namespace sk

SK_REGISTER_COMPONENT(sk::SceneLoader)
