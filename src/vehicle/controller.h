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
  bool test = false;                      // engine speed falling off the limiter
  float handBrakeFrictionMultiplier = 2;  // grip factor per unit of drift (and of km/h / 300)
  float maxRPM = 0;                       // rev/min: limiter, and shift up above it
  float minRPM = 0;                       // rev/min: shift down below it
  std::vector<float> gears;               // by gear: engine turns per wheel turn, / 3.6
  std::vector<float> gearChangeSpeed;     // km/h by gear: the least speed to shift up from it
  sk::Curve enginePower;                  // N m / 3.6 of drive over all wheels, by rev/min
  int gearNum = 1;                        // index into gears
  bool playPauseSmoke = false;            // a rear wheel slips more than 0.3
  bool hasFinished = false;
  float KPH = 0;        // km/h
  float engineRPM = 0;  // rev/min
  bool reverse = false;
  float nitrusValue = 0;  // s of boost: drains 1/s, refills 0.5/s up to 10
  bool nitrusFlag = false;
  int carPrice = 0;  // coins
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
  float smoothTime = 0.09f;  // s, for the engine speed to follow the wheels
  sk::WheelFrictionCurve forwardFriction;
  sk::WheelFrictionCurve sidewaysFriction;
  float radius = 6;           // m, turning radius; grows with speed
  float brakPower = 0;        // N m per wheel
  float DownForceValue = 10;  // N per m/s of speed
  float wheelsRPM = 0;        // rev/min, the four wheels' average
  float driftFactor = 0;      // the rear wheels' sideways slip, weighted by the steering
  float lastValue = 0;        // rev/min, engine speed of the last frame
  float horizontal = 0;       // -1..1
  float vertical = 0;         // -1..1
  float totalPower = 0;       // N m of drive over all driven wheels
  bool flag = false;
};

}  // namespace game
