// The car catalogue of a scene: the index of an entry is the car number stored under "pointer".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class vehicleList : public sk::Component {
 public:
  std::vector<sk::Ref<sk::GameObject>> vehicles;  // car templates

  static void describe(sk::ComponentBuilder<vehicleList>& b) {
    b.field("vehicles", &vehicleList::vehicles);
  }
};

}  // namespace game
