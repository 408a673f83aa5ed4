// The packaged car controller of the open maps: an arcade car on four physics wheels. Engine
// torque curve and top speed, an automatic gearbox, brakes and handbrake, steering that narrows
// with speed, anti-roll bars, roll damping while it runs on two wheels, engine and skid sound,
// and a reset that puts it back on its wheels (by hand, or by itself after it has lain on its
// roof or side for a while). Every number is a field, so each car template tunes its own.
//
// Layout it expects on its object (the same as the race cars'): children "wheelColliders/0..3"
// (front left, front right, rear left, rear right) with a WheelCollider each, optional
// "wheelMeshes/0..3" posed from the wheels, an optional "mass" child for the centre of mass,
// and a Rigidbody. Optional AudioSources: the first is the engine, the second the skid.
#pragma once

#include <array>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace sk {

enum class DriveWheels { Front, Rear, All };
SK_ENUM_NAMES(DriveWheels, "front", "rear", "all")

// What moves the car this step: -1..1 throttle (negative: brake, then reverse), -1..1 steer,
// handbrake.
struct CarInput {
  float throttle = 0;
  float steer = 0;
  bool handbrake = false;
};

class CarController : public Component {
 public:
  static constexpr const char* kTypeName = "CarController";

  // --- tuning ---
  DriveWheels drive = DriveWheels::Rear;
  Curve engineTorque =
      Curve::smooth({{1000, 220}, {3500, 300}, {5500, 320}, {7000, 250}});  // N m by rpm
  float idleRPM = 900;                                                      // rev/min
  float maxRPM = 7000;                                                      // rev/min
  // Engine turns per turn of the final drive, by forward gear; engine rpm = wheel rpm *
  // ratio * finalDrive.
  std::vector<float> gearRatios{3.4f, 2.3f, 1.7f, 1.3f, 1.05f, 0.85f};
  float reverseRatio = 3.2f;     // as gearRatios
  float finalDrive = 3.7f;       // ratio after the gearbox
  float shiftUpRPM = 6300;       // rev/min
  float shiftDownRPM = 2800;     // rev/min
  float shiftTime = 0.2f;        // s without drive while a gear changes
  float topSpeed = 190;          // km/h: drive fades to nothing here
  float brakeTorque = 2400;      // N m per wheel at full pedal
  float handbrakeTorque = 5000;  // N m on each rear wheel
  float handbrakeGrip = 0.55f;   // rear sideways stiffness factor while the handbrake is on
  // Traction control: drive is cut back on a wheel spinning faster than this forward slip, so
  // that a full throttle out of a slow corner does not leave the rear tyres without grip.
  float tractionSlip = 0.25f;        // slip ratio; 0 turns it off
  float maxSteerAngle = 34;          // degrees at a standstill
  float highSpeedSteerAngle = 8;     // degrees from steerFadeSpeed up
  float steerFadeSpeed = 150;        // km/h
  float steerRate = 160;             // degrees per second the front wheels turn
  float antiRoll = 22000;            // N per metre of travel difference across an axle
  float twoWheelRollDamping = 2600;  // N m s per radian: steadies the roll on two wheels
  float downforce = 3.5f;            // N per (m/s)^2 while on the ground
  float autoResetDelay = 3;          // s lying on its roof or side before it resets itself
  float autoResetTilt = 70;          // degrees from upright that count as lying
  float autoResetSpeed = 2;          // m/s: only a car that has come to rest resets itself
  // Read "Vertical", "Horizontal" and "Jump" every step; off when something else drives it.
  bool readInput = true;

  // --- state, read by the stunt and reset controls, the HUD and the run tools ---
  float throttleInput = 0;  // -1..1, > 0 while accelerating
  float steerInput = 0;     // -1..1, > 0 to the right
  bool handbrakeInput = false;
  bool isGrounded = false;  // any wheel on the ground
  float speedKph = 0;       // km/h forward, negative in reverse
  float engineRPM = 0;      // rev/min
  int gear = 0;             // 0.. forward gears, -1 reverse
  float resetTimer = 0;     // s the car has lain tipped over

  // Sets the inputs for the coming steps (autopilot, tests, touch); with readInput on, the
  // next step reads the axes over it.
  void setInput(const CarInput& in);

  // Upright with its heading kept, 3 m higher; velocities stay; the auto-reset timer clears.
  void ResetCar();

  Rigidbody* rigidbody() const { return body_.get(); }
  WheelCollider* wheel(int i) const { return wheels_[static_cast<size_t>(i)].get(); }
  // Both wheels of one side on the ground and both of the other in the air.
  bool onTwoWheels() const;
  // Degrees of roll about the car's forward axis, signed (+: right side up).
  float rollAngle() const;
  float steerAngle() const { return steer_; }

  void onCreate() override;
  void onFixedUpdate() override;
  void onUpdate() override;

  static void describe(ComponentBuilder<CarController>& b);

 private:
  void findParts();
  void readAxes();
  void gearbox(float forwardSpeed, float dt);
  void driveAndBrake(float forwardSpeed);
  void tractionControl(float dt);
  void steer(float dt);
  void antiRollBars();
  void rollDamping();
  void autoReset(float dt);
  void poseWheels();
  void sounds();
  float drivenWheelRpm() const;
  bool driven(int wheel) const;

  Ref<Rigidbody> body_;
  std::array<Ref<WheelCollider>, 4> wheels_;
  std::array<Ref<GameObject>, 4> meshes_;
  std::array<float, 4> rearGrip_{1, 1, 1, 1};
  std::array<float, 4> traction_{1, 1, 1, 1};  // share of drive each wheel gets
  Ref<AudioSource> engineSound_;
  Ref<AudioSource> skidSound_;
  float steer_ = 0;
  float shiftLeft_ = 0;
  bool partsFound_ = false;
};

// The reset pose: rotation by the heading alone (pitch and roll gone), lifted by `lift`. The
// heading is read off the forward axis laid flat (off the right axis when the car stands on its
// nose or tail), so that a car on its roof keeps the way it was pointing: Euler angles read back
// from a car on its roof give the opposite heading with pitch and roll of 180.
void resetPose(Transform& t, float lift = 3);
float headingOf(const Transform& t);

}  // namespace sk
