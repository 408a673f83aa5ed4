// On a free-roam car template: the renderers that take the rim material (their first slot).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class CarRims : public sk::Component {
 public:
  std::vector<sk::Ref<sk::MeshRenderer>> carRims;

  static void describe(sk::ComponentBuilder<CarRims>& b) { b.field("carRims", &CarRims::carRims); }
};

}  // namespace game
