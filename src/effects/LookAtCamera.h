// Keeps a billboard (a sign, a flat tree) facing a camera: the main camera unless one is set.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"

namespace game {

class LookAtCamera : public sk::Component {
 public:
  sk::Ref<sk::Camera> lookAtCamera;  // none: the main camera, taken before the first frame
  bool lookOnlyOnce = false;         // face it once before the first frame, not every frame

  void onStart() override;
  void onUpdate() override;
  void LookCam();

  static void describe(sk::ComponentBuilder<LookAtCamera>& b) {
    b.field("lookAtCamera", &LookAtCamera::lookAtCamera)
        .field("lookOnlyOnce", &LookAtCamera::lookOnlyOnce);
  }
};

}  // namespace game
