#include "vehicle/cameraController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "vehicle/controller.h"

namespace game {

namespace {
sk::GameObject* childNamed(sk::GameObject& parent, const char* name) {
  sk::Transform* t = parent.transform().find(name);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

void cameraController::onStart() {
  Player = scene().findWithTag("Player");
  RR = Player->getComponent<controller>();
  cameralookAt = childNamed(*Player, "camera lookAt");
  cameraPos = childNamed(*Player, "camera constraint");
  sk::Camera* cam = sk::Camera::main(scene());
  if (!cam) throw sk::MissingReference("the scene has no main camera");
  defaltFOV = cam->fieldOfView;
  desiredFOV = defaltFOV + 15;
  // The rig follows at a rate that grows with speed, so a car on the grid would leave it where
  // the scene put it: it starts at its resting place behind and above the car instead.
  snapBehind();
  lens_.start(scene(), *cam, keepClear);
}

void cameraController::onUpdate() {
  if (const sk::Camera* cam = sk::Camera::main(scene()))
    lens_.update(*cam, time().unscaledDeltaTime);
}

void cameraController::snapBehind() {
  if (!cameraPos || !cameralookAt) return;
  transform().setPosition(cameraPos->transform().position());
  transform().lookAt(cameralookAt->transform().position());
}

void cameraController::onFixedUpdate() {
  follow();
  boostFOV();
}

void cameraController::follow() {
  speed = RR->KPH / smothTime;
  float t = time().deltaTime * speed;
  // A stopped car with a zero smoothing time gives 0/0: hold the camera still.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  sk::Vec3 p = transform().position();
  transform().setPosition(p + (cameraPos->transform().position() - p) * t);
  transform().lookAt(cameralookAt->transform().position());
}

void cameraController::boostFOV() {
  sk::Camera* cam = sk::Camera::main(scene());
  if (!cam) throw sk::MissingReference("the scene has no main camera");
  float target = RR->nitrusFlag ? desiredFOV : defaltFOV;
  cam->fieldOfView += (target - cam->fieldOfView) * std::clamp(time().deltaTime * 5, 0.0f, 1.0f);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::cameraController)
