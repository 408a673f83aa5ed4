// One sub-step of one tyre on the ground: wheel spin, brake, and the forward and sideways
// friction forces, solved so that no force overshoots the slip it removes. Plain numbers in the
// contact frame; the wheel system turns them into impulses on the car.
#pragma once

#include "platform/physics/friction_curve.h"

namespace sk {

// Below this speed (m/s) of ground or tyre the slips use it as their denominator, and the tyre
// grips like static friction up to the curve's peak, so that a car at rest stays at rest.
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

struct TyreOutput {
  float forwardForce = 0;   // on the car along the forward direction, N
  float sidewaysForce = 0;  // along the right direction, N
  float omega = 0;          // spin after the sub-step, rad/s
  float forwardSlip = 0;    // positive while braking, negative while spinning up
  float sidewaysSlip = 0;   // signed along the right direction
};

// Slip of a tyre whose contact moves at groundSpeed while its tread moves at rollSpeed.
float forwardSlipOf(float groundSpeed, float rollSpeed);
float sidewaysSlipOf(float sidewaysSpeed, float groundSpeed, float rollSpeed);

TyreOutput solveTyre(const TyreInput& in, float omega);

// Spin of a wheel off the ground over dt: motor, then a brake that never reverses it.
float spinInAir(float omega, float motorTorque, float brakeTorque, float inertia, float dt);

}  // namespace sk
