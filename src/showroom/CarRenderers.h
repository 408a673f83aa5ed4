// On a free-roam car template: the renderers that take the body paint (their first slot).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class CarRenderers : public sk::Component {
 public:
  std::vector<sk::Ref<sk::MeshRenderer>> carRenderers;

  static void describe(sk::ComponentBuilder<CarRenderers>& b) {
    b.field("carRenderers", &CarRenderers::carRenderers);
  }
};

}  // namespace game
