#include "platform/physics/tyre_model.h"

#include <algorithm>
#include <cmath>

namespace sk {
namespace {

float sign(float v) {
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Friction limit: the curve at the slip once the tyre rolls, the curve's peak near rest.
float gripLimit(const WheelFrictionCurve& c, float slip, float speed, float load) {
  float rolling = std::clamp(speed / kSlipSpeedFloor, 0.0f, 1.0f);
  float value = c.evaluate(slip) * rolling + c.peak() * (1 - rolling);
  return value * c.stiffness * load;
}

// The slip on the rising side of the curve at which it takes value.
float slipForValue(const WheelFrictionCurve& c, float value) {
  if (!(c.extremumValue > 0)) return 0;
  float u = std::clamp(value / c.extremumValue, 0.0f, 1.0f);
  return c.extremumSlip * (1 - std::sqrt(1 - u));  // inverse of v * t * (2 - t)
}

float carriedSlip(const WheelFrictionCurve& c, float force, float limit, float load, float slid) {
  float grip = c.stiffness * load;
  if (std::fabs(force) >= limit * 0.999f || !(grip > 0)) return slid;
  return -sign(force) * slipForValue(c, std::fabs(force) / grip);
}

}  // namespace

void settleSlips(TyreState& s, const TyreInput& in) {
  s.forwardSlip = carriedSlip(*in.forward, s.forwardForce, s.forwardLimit, in.load, s.forwardSlip);
  s.sidewaysSlip =
      carriedSlip(*in.sideways, s.sidewaysForce, s.sidewaysLimit, in.load, s.sidewaysSlip);
}

float forwardSlipOf(float groundSpeed, float treadSpeed) {
  float denom = std::max({std::fabs(groundSpeed), std::fabs(treadSpeed), kSlipSpeedFloor});
  return (groundSpeed - treadSpeed) / denom;
}

float sidewaysSlipOf(float sidewaysSpeed, float groundSpeed, float treadSpeed) {
  float denom = std::max({std::fabs(groundSpeed), std::fabs(treadSpeed), kSlipSpeedFloor});
  return sidewaysSpeed / denom;
}

float spinInAir(float omega, float motorTorque, float brakeTorque, float inertia, float dt) {
  float w = omega + motorTorque / inertia * dt;
  float stop = std::fabs(brakeTorque) / inertia * dt;
  if (std::fabs(w) <= stop) return 0;
  return w - sign(w) * stop;
}

TyreState beginTyreStep(const TyreInput& in, float omega) {
  TyreState s;
  const float r = in.radius;
  const float rimMass = in.inertia / (r * r);  // the spin inertia seen at the tread
  // Motor first: it is what the tyre has to pass on to the road.
  s.treadSpeed = omega * r + in.motorTorque / r * in.dt / rimMass;
  const float v = in.forwardSpeed;
  s.forwardSlip = forwardSlipOf(v, s.treadSpeed);
  s.sidewaysSlip = sidewaysSlipOf(in.sidewaysSpeed, v, s.treadSpeed);
  const float speed = std::max(std::fabs(v), std::fabs(s.treadSpeed));
  s.forwardLimit = gripLimit(*in.forward, s.forwardSlip, speed, in.load);
  s.sidewaysLimit = gripLimit(*in.sideways, s.sidewaysSlip,
                              std::max(speed, std::fabs(in.sidewaysSpeed)), in.load);
  return s;
}

void passTyre(TyreState& s, const TyreInput& in, float& forwardIncrement,
              float& sidewaysIncrement) {
  const float h = in.dt;
  const float r = in.radius;
  const float rimMass = in.inertia / (r * r);
  const float m = in.forwardMass;
  const float v = in.forwardSpeed;
  const float w = s.treadSpeed;
  const float brake = std::fabs(in.brakeTorque) / r;  // largest brake force at the tread
  // What is left of each bound over this sub-step.
  const float tyreLo = -s.forwardLimit - s.forwardForce, tyreHi = s.forwardLimit - s.forwardForce;
  const float brakeLo = -brake - s.brakeForce, brakeHi = brake - s.brakeForce;

  // Locked: the brake holds the wheel still relative to the car while the tyre stops the
  // contact. It holds if the brake force this needs is within the brake's reach.
  float dTyre = std::clamp(-v * m / h, tyreLo, tyreHi);
  float dBrake = dTyre - rimMass * w / h;
  float w2 = 0;
  if (!(brake > 0 && dBrake >= brakeLo && dBrake <= brakeHi)) {
    // Rolling: the brake slides at its bound against the spin; the tyre pulls the tread and the
    // ground towards one speed, never past it.
    float dir = w != 0 ? sign(w) : sign(v);
    dBrake = dir > 0 ? brakeLo : (dir < 0 ? brakeHi : 0);
    float stick = (w + dBrake * h / rimMass - v) / (h * (1 / m + 1 / rimMass));
    dTyre = std::clamp(stick, tyreLo, tyreHi);
    w2 = w + (dBrake - dTyre) * h / rimMass;
    if (brake > 0 && w2 * dir < 0) {
      // A brake never reverses the spin: it stops the wheel instead.
      w2 = 0;
      dBrake = dTyre - rimMass * w / h;
    }
  }
  s.treadSpeed = w2;
  s.forwardForce += dTyre;
  s.brakeForce += dBrake;
  forwardIncrement = dTyre;

  float dSide = std::clamp(-in.sidewaysSpeed * in.sidewaysMass / h,
                           -s.sidewaysLimit - s.sidewaysForce, s.sidewaysLimit - s.sidewaysForce);
  s.sidewaysForce += dSide;
  sidewaysIncrement = dSide;
}

}  // namespace sk
