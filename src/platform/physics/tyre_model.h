// The tyre of a physics wheel on the ground, in its contact frame: wheel spin, motor, brake and
// the forward and sideways friction. Each sub-step begins with the motor and the friction limits
// from the slips; then a few passes over all wheels of a car pull each contact towards sticking,
// with the friction and the brake bounded over the whole sub-step, so that no force overshoots
// the slip it removes and a car at rest stays at rest.
#pragma once

#include "platform/physics/friction_curve.h"

namespace sk {

// Below this speed (m/s) of ground or tread the slips use it as their denominator, and the tyre
// grips like static friction up to the curve's peak.
inline constexpr float kSlipSpeedFloor = 0.5f;

struct TyreInput {
  float forwardSpeed = 0;   // contact velocity along the wheel's forward direction, m/s
  float sidewaysSpeed = 0;  // along its right direction, m/s
  float load = 0;           // suspension force, N (>= 0)
  float radius = 0.5f;      // m (> 0)
  float inertia = 1;        // spin inertia, kg m^2 (> 0)
  float motorTorque = 0;    // N m
  float brakeTorque = 0;    // N m (>= 0)
  // Effective mass of the car at the contact along each direction, kg (> 0).
  float forwardMass = 1;
  float sidewaysMass = 1;
  float dt = 0.02f;                              // sub-step, s
  const WheelFrictionCurve* forward = nullptr;   // sanitized
  const WheelFrictionCurve* sideways = nullptr;  // sanitized
};

// One wheel over one sub-step.
struct TyreState {
  float treadSpeed = 0;     // omega * radius, m/s
  float forwardLimit = 0;   // N
  float sidewaysLimit = 0;  // N
  // Accumulated over the passes of the sub-step, N.
  float forwardForce = 0;   // on the car along the forward direction
  float sidewaysForce = 0;  // along the right direction
  float brakeForce = 0;     // at the tread
  float forwardSlip = 0;    // positive while braking, negative while spinning up
  float sidewaysSlip = 0;   // signed along the right direction
};

// Slip of a tyre whose contact moves at groundSpeed while its tread moves at treadSpeed.
float forwardSlipOf(float groundSpeed, float treadSpeed);
float sidewaysSlipOf(float sidewaysSpeed, float groundSpeed, float treadSpeed);

// Motor, slips and friction limits at the start of a sub-step.
TyreState beginTyreStep(const TyreInput& in, float omega);
// One pass with the contact's current speeds: the increments of force on the car.
void passTyre(TyreState& s, const TyreInput& in, float& forwardIncrement, float& sidewaysIncrement);
// Slips to report after the passes: while the tyre grips below its limit, the slip at which the
// curve gives the force it carries; once it slides, the slip it slides at.
void settleSlips(TyreState& s, const TyreInput& in);
// Spin after the sub-step, rad/s.
inline float spinOf(const TyreState& s, const TyreInput& in) {
  return s.treadSpeed / in.radius;
}

// Spin of a wheel off the ground over dt: motor, then a brake that never reverses it.
float spinInAir(float omega, float motorTorque, float brakeTorque, float inertia, float dt);

}  // namespace sk
