// A button's way to another scene: loadScene(name) from a click binding (the garage's free
// roam entry, the pickers' drive and back buttons). A name that no scene has is refused by the
// engine with a log line and the current scene stays.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class SceneLink : public sk::Component {
 public:
  void loadScene(std::string name);

  static void describe(sk::ComponentBuilder<SceneLink>& b) {
    b.op("loadScene", &SceneLink::loadScene);
  }
};

}  // namespace game
