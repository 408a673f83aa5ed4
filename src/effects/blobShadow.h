// A soft round shadow under a car at the quality levels without shadow maps: its renderer (a
// blended quad on the ground) draws only while the level casts no shadows.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class blobShadow : public sk::Component {
 public:
  sk::Ref<sk::MeshRenderer> shadow;  // none: the renderer on this object

  void onStart() override;
  void onUpdate() override;

  static void describe(sk::ComponentBuilder<blobShadow>& b);

 private:
  void follow();
};

}  // namespace game
