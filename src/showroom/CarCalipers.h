// On a free-roam car template: the renderers that take the caliper material (their first slot).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class CarCalipers : public sk::Component {
 public:
  std::vector<sk::Ref<sk::MeshRenderer>> carCalipers;

  static void describe(sk::ComponentBuilder<CarCalipers>& b) {
    b.field("carCalipers", &CarCalipers::carCalipers);
  }
};

}  // namespace game
