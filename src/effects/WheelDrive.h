// A simple keyboard car on physics wheels: "Horizontal" steers the front wheels, "Vertical"
// drives the wheels of its drive type, X holds the rear wheels with the handbrake. An optional
// wheel template is copied onto every wheel and follows its pose.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/physics/wheel_collider.h"

namespace game {

enum class DriveType { RearWheelDrive = 0, FrontWheelDrive = 1, AllWheelDrive = 2 };
SK_ENUM_NAMES(DriveType, "RearWheelDrive", "FrontWheelDrive", "AllWheelDrive")

class WheelDrive : public sk::Component {
 public:
  float maxAngle = 30;                 // degrees, front wheels at full lock
  float maxTorque = 300;               // N m on each driven wheel at full throttle
  float brakeTorque = 30000;           // N m on each rear wheel while X is held
  sk::Ref<sk::GameObject> wheelShape;  // optional visual wheel template
  float criticalSpeed = 5;             // m/s: the sub-stepping threshold
  int stepsBelow = 5;                  // sub-steps below criticalSpeed
  int stepsAbove = 1;                  // sub-steps above it
  DriveType driveType = DriveType::RearWheelDrive;

  void onStart() override;
  void onUpdate() override;

  const std::vector<sk::Ref<sk::WheelCollider>>& wheels() const { return m_Wheels; }

  static void describe(sk::ComponentBuilder<WheelDrive>& b) {
    b.field("maxAngle", &WheelDrive::maxAngle)
        .field("maxTorque", &WheelDrive::maxTorque)
        .field("brakeTorque", &WheelDrive::brakeTorque)
        .field("wheelShape", &WheelDrive::wheelShape)
        .field("criticalSpeed", &WheelDrive::criticalSpeed)
        .field("stepsBelow", &WheelDrive::stepsBelow)
        .field("stepsAbove", &WheelDrive::stepsAbove)
        .field("driveType", &WheelDrive::driveType);
  }

 private:
  std::vector<sk::Ref<sk::WheelCollider>> m_Wheels;
};

}  // namespace game
