// The race camera rig: follows the player's car at a rate that grows with its speed, looks at
// the car, and widens the main camera's view while the nitrous burns.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "vehicle/lens_clearance.h"

namespace game {

class controller;

class cameraController : public sk::Component {
 public:
  float smothTime = 8;  // 0..50: larger follows more slowly
  // m: the other cars are not drawn while they come this near the lens (a car passing under
  // the camera would fill the screen's bottom).
  float keepClear = 2.2f;

  void onStart() override;
  void onFixedUpdate() override;
  void onUpdate() override;

  float defaultFieldOfView() const { return defaltFOV; }
  // Straight to the mount point, looking at the car: the car was put somewhere else (a reset),
  // and a camera that follows by speed would stay where it was while the car stands.
  void snapBehind();

  static void describe(sk::ComponentBuilder<cameraController>& b) {
    b.field("smothTime", &cameraController::smothTime)
        .field("keepClear", &cameraController::keepClear);
  }

 private:
  void follow();
  void boostFOV();

  sk::Ref<sk::GameObject> Player;
  sk::Ref<controller> RR;
  sk::Ref<sk::GameObject> cameralookAt;
  sk::Ref<sk::GameObject> cameraPos;
  float speed = 0;
  float defaltFOV = 60;
  float desiredFOV = 75;
  LensClearance lens_;
};

}  // namespace game
