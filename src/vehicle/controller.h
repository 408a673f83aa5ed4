// The drivetrain of every race car: throttle and steering from the car's inputManager become
// engine speed, drive and brake torque and steering angles on four physics wheels; it shifts
// gears by itself and publishes speed, engine speed, gear and reverse state. For the player's
// car it also runs the grip, drift and nitrous model at the end of each frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/drive_type.h"

namespace game {

class inputManager;
class carEffects;

class controller : public sk::Component {
 public:
  bool test = false;
  float handBrakeFrictionMultiplier = 2;
  float maxRPM = 0;
  float minRPM = 0;
  std::vector<float> gears;
  std::vector<float> gearChangeSpeed;
  sk::Curve enginePower;
  int gearNum = 1;
  bool playPauseSmoke = false;
  bool hasFinished = false;
  float KPH = 0;
  float engineRPM = 0;
  bool reverse = false;
  float nitrusValue = 0;
  bool nitrusFlag = false;
  int carPrice = 0;
  std::string carName;

  void onCreate() override;
  void onUpdate() override;

  void activateNitrus();

  // Read-outs for tests and tools.
  float turningRadius() const { return radius; }
  float brakeTorque() const { return brakPower; }
  float drivePower() const { return totalPower; }
  float wheelsAverageRpm() const { return wheelsRPM; }
  float driftTarget() const { return driftFactor; }
  bool limiterEngaged() const { return flag; }
  driveType driveKind() const { return drive; }
  sk::WheelCollider* wheel(int i) const { return wheels[i].get(); }

  static void describe(sk::ComponentBuilder<controller>& b);

 private:
  void getObjects();
  sk::Routine timedLoop();
  void addDownForce();
  void animateWheels();
  void steerVehicle();
  void calculateEnginePower();
  void wheelRPM();
  void moveVehicle();
  void shifter();
  bool isGrounded();
  void adjustTraction();
  void notifyGearChange();
  bool isAI() const;

  driveType drive = driveType::frontWheelDrive;
  sk::Ref<sk::Component> manager;  // the race manager on the object tagged "gameManager"
  sk::Ref<inputManager> IM;
  sk::Ref<carEffects> CarEffects;
  sk::Ref<sk::GameObject> wheelMeshes;
  sk::Ref<sk::GameObject> wheelColliders;
  std::array<sk::Ref<sk::WheelCollider>, 4> wheels;
  std::array<sk::Ref<sk::GameObject>, 4> wheelMesh;
  sk::Ref<sk::GameObject> centerOfMass;
  sk::Ref<sk::Rigidbody> rigidbody;
  float smoothTime = 0.09f;
  sk::WheelFrictionCurve forwardFriction;
  sk::WheelFrictionCurve sidewaysFriction;
  float radius = 6;
  float brakPower = 0;
  float DownForceValue = 10;
  float wheelsRPM = 0;
  float driftFactor = 0;
  float lastValue = 0;
  float horizontal = 0;
  float vertical = 0;
  float totalPower = 0;
  bool flag = false;
};

}  // namespace game
