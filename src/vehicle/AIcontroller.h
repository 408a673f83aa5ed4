// A self-contained drivetrain for a computer-driven car: the drivetrain and the waypoint
// following in one component, stepped with physics, without traction, nitrous or dashboard.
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

class carEffects;
class trackWaypoints;

// The public fields are a mix: tuning values that the step only reads, and state such as KPH,
// engineRPM and gearNum that it rewrites, so a scene value for those is just a starting one.
class AIcontroller : public sk::Component {
 public:
  bool test = false;
  float handBrakeFrictionMultiplier = 2;
  float maxRPM = 0;
  float minRPM = 0;
  std::vector<float> gears;
  std::vector<float> gearChangeSpeed;
  int gearNum = 0;
  sk::Curve enginePower;
  bool playPauseSmoke = false;
  float KPH = 0;
  float engineRPM = 0;
  bool reverse = false;
  float nitrusValue = 0;
  bool nitrusFlag = false;
  // Curve value at engineRPM times 3.6 times vertical, so it is 0 without throttle.
  float totalPower = 0;
  int carPrice = 0;
  std::string carName;
  float smoothTime = 0.08f;
  // For an object tagged "AI", AIDrive overwrites both inputs at the end of each step.
  float horizontal = 0;
  float vertical = 0;
  sk::Ref<trackWaypoints> waypoints;
  sk::Ref<sk::GameObject> currentWaypoint;
  int distanceOffset = 5;  // 0..10
  float sterrForce = 1;    // 0..5
  float acceleration = 0.5f;

  void onCreate() override;
  void onFixedUpdate() override;

  float brakeTorque() const { return brakPower; }
  float turningRadius() const { return radius; }
  // i must be 0 to 3, and the reference is empty until getObjects has run.
  sk::WheelCollider* wheel(int i) const { return wheels[i].get(); }

  static void describe(sk::ComponentBuilder<AIcontroller>& b);

 private:
  void getObjects();
  sk::Routine timedLoop();
  void calculateEnginePower();
  void AIDrive();
  // True only with all four wheels on the ground.
  bool isGrounded();

  driveType drive = driveType::frontWheelDrive;
  sk::Ref<carEffects> CarEffects;
  sk::Ref<sk::GameObject> wheelMeshes;
  sk::Ref<sk::GameObject> wheelColliders;
  std::array<sk::Ref<sk::WheelCollider>, 4> wheels;
  std::array<sk::Ref<sk::GameObject>, 4> wheelMesh;
  sk::Ref<sk::GameObject> centerOfMass;
  sk::Ref<sk::Rigidbody> rigidbody;
  float wheelsRPM = 0;  // never measured: the engine speed's target stays at 1000 rpm
  // Refreshed every 0.7 s from KPH; 6 equals the formula's value at rest.
  float radius = 6;
  float brakPower = 0;
  float DownForceValue = 100;
  float lastValue = 0;
  // Rev limiter state, returned by one engine step and passed into the next.
  bool flag = false;
};

}  // namespace game
