// Steps shared by the two drivetrains (the player's controller and the computer driver).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/drive_type.h"

namespace game {

struct SteerAngles {
  float left = 0;   // wheel 0
  float right = 0;  // wheel 1
};

// Ackermann-style front wheel angles (degrees) for a 2.55 m wheelbase and 0.75 m half track.
SteerAngles ackermannAngles(float horizontal, float radius);

// A force against the car's up axis growing with its speed (value per metre per second).
void addDownForce(sk::Rigidbody& body, const sk::Transform& car, float perMetrePerSecond);

// Each visible wheel takes its physics wheel's world pose, in frames that draw a picture.
void poseWheelMeshes(sk::Engine& engine, const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels,
                     const std::array<sk::Ref<sk::GameObject>, 4>& meshes);

// Front wheels 0 and 1 at their Ackermann angles.
void steerFrontWheels(const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels, float horizontal,
                      float radius);

// Brake torque for every wheel: hard braking when reversing at speed, a light holding brake
// without throttle, none under throttle.
float brakeFor(float vertical, float kph);

// Splits the drive torque over the driven wheels and brakes every wheel.
void applyDrive(const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels, driveType drive,
                float totalPower, float brake);

// Extremum and asymptote values of a friction curve set to one grip.
inline void setGrip(sk::WheelFrictionCurve& c, float g) {
  c.extremumValue = g;
  c.asymptoteValue = g;
}

// Engine speed of one step: the rev limiter pulls towards maxRPM - 500 while engaged,
// otherwise the speed follows the wheels through the gear; never above maxRPM + 1000.
struct EngineSpeed {
  float rpm = 0;
  bool limiter = false;  // the limiter is engaged
  bool falling = false;  // the limiter lowered the speed below the step's starting value
};
EngineSpeed engineSpeedStep(float rpm, bool limiter, float lastValue, float maxRPM, float wheelsRPM,
                            float gearRatio, float smoothTime, float dt);

// The gear after the automatic gearbox: one step up or down, or unchanged. Never shifts with a
// wheel in the air (grounded false).
int shiftedGear(int gearNum, float engineRPM, float maxRPM, float minRPM, bool reverse, float kph,
                const std::vector<float>& gears, const std::vector<float>& gearChangeSpeed,
                bool grounded);

// v[i], or a step fault naming the list when i is outside it.
float elementAt(const std::vector<float>& v, int i, const char* name);

// The direct child called name, or a step fault naming what is missing.
sk::GameObject& requireChild(const sk::GameObject& parent, const std::string& name);
// The physics wheel on child "0".."3" of group (a step fault when a child or wheel is missing).
sk::WheelCollider& requireWheel(const sk::GameObject& group, int i);

// The component on the object tagged "gameManager" that takes gear-change notices, if any.
sk::Component* findRaceManager(sk::Scene& scene);

}  // namespace game
