#include "platform/physics/tyre_model.h"

#include <algorithm>
#include <cmath>

namespace sk {
namespace {

float clampAbs(float v, float limit) {
  return std::clamp(v, -limit, limit);
}
float sign(float v) {
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Friction limit: the curve at the slip once the tyre rolls, the curve's peak near rest.
float gripLimit(const WheelFrictionCurve& c, float slip, float speed, float load) {
  float rolling = std::clamp(speed / kSlipSpeedFloor, 0.0f, 1.0f);
  float value = c.evaluate(slip) * rolling + c.peak() * (1 - rolling);
  return value * c.stiffness * load;
}

}  // namespace

float forwardSlipOf(float groundSpeed, float rollSpeed) {
  float denom = std::max({std::fabs(groundSpeed), std::fabs(rollSpeed), kSlipSpeedFloor});
  return (groundSpeed - rollSpeed) / denom;
}

float sidewaysSlipOf(float sidewaysSpeed, float groundSpeed, float rollSpeed) {
  float denom = std::max({std::fabs(groundSpeed), std::fabs(rollSpeed), kSlipSpeedFloor});
  return sidewaysSpeed / denom;
}

float spinInAir(float omega, float motorTorque, float brakeTorque, float inertia, float dt) {
  float w = omega + motorTorque / inertia * dt;
  float stop = std::fabs(brakeTorque) / inertia * dt;
  if (std::fabs(w) <= stop) return 0;
  return w - sign(w) * stop;
}

TyreOutput solveTyre(const TyreInput& in, float omega) {
  TyreOutput out;
  const float h = in.dt;
  const float r = in.radius;
  const float rimMass = in.inertia / (r * r);  // the spin inertia seen at the tread
  const float v = in.forwardSpeed;

  // Motor first: it is what the tyre has to pass on to the road.
  float w1 = omega * r + in.motorTorque / r * h / rimMass;
  const float brake = std::fabs(in.brakeTorque) / r;  // largest brake force at the tread

  out.forwardSlip = forwardSlipOf(v, w1);
  out.sidewaysSlip = sidewaysSlipOf(in.sidewaysSpeed, v, w1);
  const float speed = std::max(std::fabs(v), std::fabs(w1));
  const float longLimit = gripLimit(*in.forward, out.forwardSlip, speed, in.load);
  const float sideLimit = gripLimit(*in.sideways, out.sidewaysSlip,
                                    std::max(speed, std::fabs(in.sidewaysSpeed)), in.load);

  // Locked: the brake holds the wheel still relative to the car while the tyre stops the
  // contact. It holds if the brake force this needs is within the brake's reach.
  float force = 0;
  float w2 = 0;
  bool locked = false;
  if (brake > 0) {
    float lockForce = clampAbs(-v * in.forwardMass / h, longLimit);
    float holdForce = lockForce - rimMass * w1 / h;
    if (std::fabs(holdForce) <= brake) {
      locked = true;
      force = lockForce;
      w2 = 0;
    }
  }
  if (!locked) {
    // Rolling: the brake slides at its full force against the spin; the tyre pulls the tread
    // and the ground towards one speed, never past it.
    float dir = w1 != 0 ? sign(w1) : sign(v);
    float brakeForce = -brake * dir;
    float stick = (w1 + brakeForce * h / rimMass - v) / (h * (1 / in.forwardMass + 1 / rimMass));
    force = clampAbs(stick, longLimit);
    w2 = w1 + (brakeForce - force) * h / rimMass;
    if (brake > 0 && w2 * dir < 0) w2 = 0;  // a brake never reverses the spin
  }
  out.forwardForce = force;
  out.omega = w2 / r;
  out.sidewaysForce = clampAbs(-in.sidewaysSpeed * in.sidewaysMass / h, sideLimit);
  return out;
}

}  // namespace sk
