#include "vehicle/trackWaypoints.h"

#include <functional>

namespace game {

void trackWaypoints::onCreate() {
  if (nodes.empty()) collectNodes();
}

void trackWaypoints::collectNodes() {
  nodes.clear();
  std::function<void(sk::GameObject&)> walk = [&](sk::GameObject& o) {
    for (sk::Transform* t : o.transform().children()) {
      if (!t->gameObject().activeInHierarchy()) continue;
      nodes.emplace_back(&t->gameObject());
      walk(t->gameObject());
    }
  };
  walk(gameObject());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::trackWaypoints)
