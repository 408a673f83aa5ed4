// Buttons that change scene: load one by name, or start the current one again.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

class SceneLoader : public Component {
 public:
  static constexpr const char* kTypeName = "SceneLoader";

  void loadScene(const std::string& name);
  void reloadScene();

  static void describe(ComponentBuilder<SceneLoader>& b) {
    b.op("loadScene", &SceneLoader::loadScene).op("reloadScene", &SceneLoader::reloadScene);
  }
};

}  // namespace sk
