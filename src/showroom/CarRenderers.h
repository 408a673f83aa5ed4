// On a free-roam car template: the renderers that take the body paint (their first slot), and
// those whose mesh is mapped for a livery, which take the car's own livery of that paint.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class CarRenderers : public sk::Component {
 public:
  std::vector<sk::Ref<sk::MeshRenderer>> carRenderers;
  std::vector<sk::Ref<sk::MeshRenderer>> liveryRenderers;
  // Entry i: the livery of the palette's paint i (the plain paint where there is none).
  std::vector<sk::AssetRef<sk::Material>> liveries;

  // What the livery renderers wear with the palette's paint.
  std::shared_ptr<sk::Material> liveryOf(size_t paint,
                                         const std::shared_ptr<sk::Material>& plain) const {
    return paint < liveries.size() && liveries[paint] ? liveries[paint].ptr : plain;
  }

  static void describe(sk::ComponentBuilder<CarRenderers>& b) {
    b.field("carRenderers", &CarRenderers::carRenderers)
        .field("liveryRenderers", &CarRenderers::liveryRenderers)
        .field("liveries", &CarRenderers::liveries);
  }
};

}  // namespace game
