// The two-wheel stunt: a one-off roll torque tips the free-roam car, a steady opposite one
// balances it while the key or on-screen button is held, and Q/E (or their buttons) turn it
// about its vertical axis while it is in the air. Torques are in the car's own axes. The car is
// looked up 2 s after start, and again whenever the player's pick has replaced it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/input/key_code.h"
#include "platform/vehiclekit/car_controller.h"

namespace sk {
class Rigidbody;
}

namespace game {

class TwoWheelsDriving : public sk::Component {
 public:
  sk::Ref<sk::CarController> carController;
  std::string twoWheelsDrivingKey = "t";  // the game key's name (remappable in bindings.json)
  std::string rotateLeftKey = "q";
  std::string rotateRightKey = "e";
  float tiltForce = 1000;     // N m
  float balanceForce = 500;   // N m
  float rotationForce = 100;  // N m
  sk::Ref<sk::GameObject> twoWheelsDrivingButton;
  sk::Ref<sk::GameObject> rotateLeftButton;
  sk::Ref<sk::GameObject> rotateRightButton;

  void onStart() override;
  void onUpdate() override;

  bool buttonHeld() const { return twoWheelsDrivingActive; }
  bool tipApplied() const { return torqueApplied; }
  // What the stunt did to a car, for the run tools: tips given, seconds of balancing torque.
  int tipsGiven() const { return tips_; }
  float balancedSeconds() const { return balanced_; }

  static void describe(sk::ComponentBuilder<TwoWheelsDriving>& b);

 private:
  sk::Routine startUp();
  void buttonTurn(float yaw);
  sk::Rigidbody* body() const;

  sk::Key tipKey_ = sk::Key::None, leftKey_ = sk::Key::None, rightKey_ = sk::Key::None;
  bool twoWheelsDrivingActive = false;
  bool torqueApplied = false;
  int tips_ = 0;
  float balanced_ = 0;  // s
};

}  // namespace game
