#include "effects/LookAtCamera.h"

#include "platform/core/game_object.h"

namespace game {

void LookAtCamera::onStart() {
  if (!lookAtCamera) lookAtCamera = sk::Camera::main(scene());
  if (lookOnlyOnce) LookCam();
}

void LookAtCamera::onUpdate() {
  if (!lookOnlyOnce) LookCam();
}

void LookAtCamera::LookCam() {
  // Without a camera to face there is nothing to do.
  if (sk::Camera* cam = lookAtCamera.get())
    transform().lookAt(cam->transform().position(), sk::Vec3(0, 1, 0));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::LookAtCamera)
