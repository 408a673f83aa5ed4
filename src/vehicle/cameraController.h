// The race camera rig: follows the player's car at a rate that grows with its speed, looks at
// the car, and widens the main camera's view while the nitrous burns.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class controller;

class cameraController : public sk::Component {
 public:
  float smothTime = 8;  // 0..50: larger follows more slowly

  void onStart() override;
  void onFixedUpdate() override;

  float defaultFieldOfView() const { return defaltFOV; }

  static void describe(sk::ComponentBuilder<cameraController>& b) {
    b.field("smothTime", &cameraController::smothTime);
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
};

}  // namespace game
