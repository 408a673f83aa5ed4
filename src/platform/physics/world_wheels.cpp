// The physics wheels of design section 5: one suspension ray per wheel and step, then the spring,
// the tyre and the wheel spin in sub-steps on a copy of the body's velocity, applied to Bullet as
// one force and torque for the step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/tyre_model.h"
#include "platform/physics/world_impl.h"

namespace sk {
namespace {

constexpr float kFallbackRadius = 0.3f;
constexpr float kFallbackMass = 20;
constexpr float kMaxTreadSpeed = 200;  // m/s; a wheel spinning in the air stops gaining here
constexpr float kSettleSpeed = 2;      // m/s; below it the tyres take more passes per sub-step

float finiteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

// Share of the body's weight each wheel carries at rest: the least-norm masses that sum to the
// body's mass and balance about its centre of mass (wheel positions in the body's x-z plane).
void sprungMasses(const std::vector<Vec3>& arms, float mass, std::vector<float>& out) {
  size_t n = arms.size();
  out.assign(n, mass / static_cast<float>(n));
  if (n < 2) return;
  double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
  for (const Vec3& a : arms)
    sx += a.x, sz += a.z, sxx += a.x * a.x, szz += a.z * a.z, sxz += a.x * a.z;
  double N = static_cast<double>(n);
  // Solve (A A^T) l = (M, 0, 0), with the rows of A being 1, x_i and z_i; m_i = l0 + l1 x_i + l2
  // z_i.
  double m[3][3] = {{N, sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  double l0, l1, l2;
  if (std::fabs(det) > 1e-9 * (1 + sxx * szz)) {
    // Only the first column of the inverse is needed.
    l0 = mass * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    l1 = mass * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    l2 = mass * (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  } else {
    // Wheels in a line: balance along the line only.
    bool alongZ = szz * N - sz * sz >= sxx * N - sx * sx;
    double s = alongZ ? sz : sx, ss = alongZ ? szz : sxx;
    double d = N * ss - s * s;
    if (d < 1e-9) return;
    l0 = mass * ss / d;
    double l = -mass * s / d;
    l1 = alongZ ? 0 : l;
    l2 = alongZ ? l : 0;
  }
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(std::max(0.0, l0 + l1 * arms[i].x + l2 * arms[i].z));
    sum += out[i];
  }
  if (sum <= 0) {
    out.assign(n, mass / static_cast<float>(n));
    return;
  }
  for (float& v : out) v = static_cast<float>(v * mass / sum);
}

// Asks for a block's cache lines, every 64 bytes from its start. That may leave out a last line
// the block only just reaches; asking for that one as well measured slower.
void prefetch(const void* p, size_t size) {
  const char* c = static_cast<const char*>(p);
  for (size_t at = 0; at < size; at += 64) __builtin_prefetch(c + at);
}

}  // namespace

void PhysicsWorldImpl::stepAllWheels(float dt) {
  // With many cars, what a car's wheels read is no longer in cache from the last step: the
  // records and components of the cars a little ahead are fetched while this one steps, then
  // their transforms (reached through the components).
  const size_t n = bodies.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 3 < n)
      for (const WheelRecord* w : bodies[i + 3]->wheels) {
        prefetch(w, sizeof *w);
        prefetch(w->wheel, sizeof *w->wheel);
      }
    if (i + 1 < n)
      for (const WheelRecord* w : bodies[i + 1]->wheels) {
        const Transform& t = w->wheel->transform();
        prefetch(&t, sizeof t);
        if (t.parent()) prefetch(t.parent(), sizeof t);
      }
    stepWheels(*bodies[i], dt);
  }
}

void PhysicsWorldImpl::refreshWheelConfig(WheelRecord& w) {
  WheelCollider& wc = *w.wheel;
  if (wc.radius != w.radiusSeen || wc.mass != w.massSeen) {
    w.radiusSeen = wc.radius;
    w.massSeen = wc.mass;
    w.radius = wc.radius;
    if (!(std::isfinite(wc.radius) && wc.radius >= 0.01f)) {
      logError(describeOwner(wc), ": wheel radius ", wc.radius, " is not a usable size; using ",
               kFallbackRadius, " m");
      w.radius = kFallbackRadius;
    }
    float mass = wc.mass;
    if (!(std::isfinite(mass) && mass > 0)) {
      logError(describeOwner(wc), ": wheel mass ", wc.mass, " is not positive; using ",
               kFallbackMass, " kg");
      mass = kFallbackMass;
    }
    w.inertia = 0.5f * mass * w.radius * w.radius;
  }
  auto curve = [&](const WheelFrictionCurve& given, WheelFrictionCurve& seen,
                   WheelFrictionCurve& used, const WheelFrictionCurve& fallback,
                   const char* which) {
    // Bitwise: a NaN field must count as unchanged, or it would be reported every step.
    if (w.curvesChecked && std::memcmp(&given, &seen, sizeof given) == 0) return;
    seen = given;
    used = given;
    const char* problem = nullptr;
    if (!sanitizeFrictionCurve(used, fallback, &problem))
      logError(describeOwner(wc), ": ", which, " friction curve has ", problem, "; using slips ",
               used.extremumSlip, " / ", used.asymptoteSlip, ", values ", used.extremumValue, " / ",
               used.asymptoteValue, ", stiffness ", used.stiffness);
  };
  curve(wc.forwardFriction, w.forwardSeen, w.forward, kDefaultForwardFriction, "forward");
  curve(wc.sidewaysFriction, w.sidewaysSeen, w.sideways, kDefaultSidewaysFriction, "sideways");
  w.curvesChecked = true;
}

// Inputs, cleaned; true if any of them changed (which wakes a sleeping car).
bool PhysicsWorldImpl::readWheelInputs(BodyRecord& b) {
  bool inputChanged = false;
  for (WheelRecord* w : b.wheels) {
    refreshWheelConfig(*w);
    WheelCollider& wc = *w->wheel;
    float motor = finiteOr(wc.motorTorque, 0);
    float brake = std::max(0.0f, finiteOr(wc.brakeTorque, 0));
    float steer = finiteOr(wc.steerAngle, 0);
    if (!std::isfinite(wc.motorTorque)) reportNonFinite(wc, "motor torque");
    if (!std::isfinite(wc.brakeTorque)) reportNonFinite(wc, "brake torque");
    if (!std::isfinite(wc.steerAngle)) reportNonFinite(wc, "steer angle");
    if (motor != 0 || motor != w->lastMotor || brake != w->lastBrake || steer != w->lastSteer)
      inputChanged = true;
    w->lastMotor = motor, w->lastBrake = brake, w->lastSteer = steer;
  }
  return inputChanged;
}

// One suspension ray per wheel, all in one query; fills contacts and arms.
void PhysicsWorldImpl::findWheelContacts(BodyRecord& b, const WheelFrame& f) {
  const size_t n = b.wheels.size();
  const Transform& bodyT = b.rb->transform();
  contacts.resize(n);
  arms.resize(n);
  rayFrom.resize(n);
  rayTo.resize(n);
  wheelRays.resize(n);
  for (size_t i = 0; i < n; ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelCollider& wc = *w.wheel;
    WheelContact& c = contacts[i];
    c = WheelContact{};
    Vec3 lp;
    Quat lq;
    relativePose(wc.transform(), bodyT, lp, lq);
    arms[i] = lp - b.com;
    c.travel = std::max(0.0f, finiteOr(wc.suspensionDistance, 0));
    rayFrom[i] = f.objOrigin + f.basis * toBt(lp);
    rayTo[i] = rayFrom[i] + f.down * (c.travel + w.radius);
  }
  castWheelRays(b.body.get(), static_cast<int>(n), rayFrom.data(), rayTo.data(), wheelRays.data());
  for (size_t i = 0; i < n; ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelCollider& wc = *w.wheel;
    WheelContact& c = contacts[i];
    const WheelRay& ray = wheelRays[i];
    if (!ray.object) continue;
    float length = c.travel + w.radius;
    c.hit = true;
    c.point = rayFrom[i] + (rayTo[i] - rayFrom[i]) * ray.fraction;
    c.normal = ray.normal;
    c.compression = c.travel - (ray.fraction * length - w.radius);
    c.arm = c.point - f.com;
    c.forceArm = c.arm + f.up * finiteOr(wc.forceAppPointDistance, 0);
    c.groundCollider = colliderOf(ray.object, ray.child);
    if (BodyRecord* g = bodyOf(ray.object))
      if (!g->kinematic) c.ground = g->body.get();
    // Wheel directions on the ground plane, steered about the body's up axis.
    btVector3 fwd = f.bodyFwd.rotate(f.up, w.lastSteer * kDegToRad);
    fwd -= c.normal * fwd.dot(c.normal);
    if (fwd.length2() < 1e-8f) fwd = f.basis.getColumn(0).cross(c.normal);  // facing a wall
    c.fwd = fwd.normalized();
    c.side = c.normal.cross(c.fwd);
  }
}

// Kinematic or asleep: the wheels only follow the body.
void PhysicsWorldImpl::followBody(BodyRecord& b) {
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelContact& c = contacts[i];
    w.grounded = c.hit;
    w.compression = c.hit ? std::clamp(c.compression, 0.0f, c.travel) : 0;
    if (b.kinematic) w.omega = 0;
    if (c.hit) {
      w.hit.point = toVec(c.point), w.hit.normal = toVec(c.normal);
      w.hit.forwardDir = toVec(c.fwd), w.hit.sidewaysDir = toVec(c.side);
      w.hit.collider = c.groundCollider;
      w.hit.forwardSlip = w.hit.sidewaysSlip = 0;
      if (b.kinematic) w.hit.force = 0;
    }
  }
}

// Suspension: spring about the rest point, preloaded with the wheel's share of the weight so
// that the car rests at targetPosition; damper; a hard stop at full travel. All wheels read the
// velocity of the sub-step's start: these are forces, not a solve. Wheels in the air spin free.
void PhysicsWorldImpl::suspension(BodyRecord& b, const WheelFrame& f, WheelBody& body, float h) {
  const size_t n = b.wheels.size();
  int stops = 0;
  for (size_t i = 0; i < n; ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelCollider& wc = *w.wheel;
    WheelContact& c = contacts[i];
    if (!c.hit) {
      w.omega = spinInAir(w.omega, w.lastMotor, w.lastBrake, w.inertia, h);
      w.omega = std::clamp(w.omega, -kMaxTreadSpeed / w.radius, kMaxTreadSpeed / w.radius);
      w.spinDegrees += w.omega * h * kRadToDeg;
      continue;
    }
    c.groundVel =
        c.ground ? c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition())
                 : btVector3(0, 0, 0);
    const JointSpring& sp = wc.suspensionSpring;
    float spring = std::max(0.0f, finiteOr(sp.spring, 0));
    float damper = std::max(0.0f, finiteOr(sp.damper, 0));
    float target = std::clamp(finiteOr(sp.targetPosition, 0.5f), 0.0f, 1.0f) * c.travel;
    btVector3 pv = body.v + body.av.cross(c.arm) - c.groundVel;
    // Compression speed: how fast the mount closes on the ground plane along the suspension,
    // so that sliding over the ground with the body leaning does not read as travel.
    float rate = pv.dot(c.normal) / std::min(f.down.dot(c.normal), -0.1f);
    float x = std::min(c.compression, c.travel);
    float load = c.preload + spring * (x - target) + damper * rate;
    c.stop = c.compression >= c.travel && rate > 0 ? rate * body.effectiveMass(f.up, c.arm) / h : 0;
    if (c.stop > 0) ++stops;
    c.load = std::max(0.0f, load);
    c.compression += rate * h;
  }
  for (size_t i = 0; i < n; ++i) {
    WheelContact& c = contacts[i];
    if (!c.hit) continue;
    // Stops that act together share the work of halting the body.
    if (c.stop > 0) c.load += c.stop / static_cast<float>(stops);
    btVector3 j = f.up * (c.load * h);
    body.apply(j, c.arm);
    c.impulse += j;
  }
}

// The tyres' inputs at the sub-step's start: speeds over the ground, the load, the torques.
void PhysicsWorldImpl::beginTyres(BodyRecord& b, const WheelBody& body, float h) {
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelContact& c = contacts[i];
    if (!c.hit) continue;
    float load = c.load;
    btVector3 pv = body.v + body.av.cross(c.forceArm) - c.groundVel;
    TyreInput& in = c.tyre;
    in.forwardSpeed = pv.dot(c.fwd);
    in.sidewaysSpeed = pv.dot(c.side);
    in.load = load;
    in.radius = w.radius;
    in.inertia = w.inertia;
    in.motorTorque = w.lastMotor;
    in.brakeTorque = w.lastBrake;
    in.forwardMass = body.effectiveMass(c.fwd, c.forceArm);
    in.sidewaysMass = body.effectiveMass(c.side, c.forceArm);
    in.dt = h;
    in.forward = &w.forward;
    in.sideways = &w.sideways;
    c.state = beginTyreStep(in, w.omega);
  }
}

// The tyres' forces, in passes over all wheels so that they agree on the body's motion.
void PhysicsWorldImpl::tyreForces(size_t n, WheelBody& body, int passes, float h) {
  for (int pass = 0; pass < passes; ++pass)
    for (size_t i = 0; i < n; ++i) {
      WheelContact& c = contacts[i];
      if (!c.hit) continue;
      btVector3 pv = body.v + body.av.cross(c.forceArm) - c.groundVel;
      c.tyre.forwardSpeed = pv.dot(c.fwd);
      c.tyre.sidewaysSpeed = pv.dot(c.side);
      float df = 0, ds = 0;
      passTyre(c.state, c.tyre, df, ds);
      btVector3 j = (c.fwd * df + c.side * ds) * h;
      body.apply(j, c.forceArm);
      c.impulse += j;
    }
}

// Each grounded wheel's slips and spin at the sub-step's end.
void PhysicsWorldImpl::integrateSpin(BodyRecord& b, float h) {
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelContact& c = contacts[i];
    if (!c.hit) continue;
    settleSlips(c.state, c.tyre);
    w.hit.forwardSlip = c.state.forwardSlip;
    w.hit.sidewaysSlip = c.state.sidewaysSlip;
    w.omega =
        std::clamp(spinOf(c.state, c.tyre), -kMaxTreadSpeed / w.radius, kMaxTreadSpeed / w.radius);
    w.spinDegrees += w.omega * h * kRadToDeg;
  }
}

// The step's impulses go to Bullet as a force and torque over the step (the reaction to the
// ground's body), and each wheel's state to its component.
void PhysicsWorldImpl::applyWheelStep(BodyRecord& b, const WheelBody& body, float dt) {
  b.body->applyCentralForce(body.linImpulse / dt);
  b.body->applyTorque(body.angImpulse / dt);
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelRecord& w = *b.wheels[i];
    WheelContact& c = contacts[i];
    w.spinDegrees = std::fmod(w.spinDegrees, 360.0f);
    if (w.spinDegrees < 0) w.spinDegrees += 360;
    w.grounded = c.hit;
    w.compression = c.hit ? std::clamp(c.compression, 0.0f, c.travel) : 0;
    if (!c.hit) continue;
    w.hit.point = toVec(c.point);
    w.hit.normal = toVec(c.normal);
    w.hit.forwardDir = toVec(c.fwd);
    w.hit.sidewaysDir = toVec(c.side);
    w.hit.force = c.load;
    w.hit.collider = c.groundCollider;
    if (c.ground) {
      c.ground->applyForce(-c.impulse / dt, c.point - c.ground->getCenterOfMassPosition());
      c.ground->activate(true);
    }
  }
}

void PhysicsWorldImpl::stepWheels(BodyRecord& b, float dt) {
  if (b.wheels.empty()) return;
  btRigidBody& body = *b.body;
  const size_t n = b.wheels.size();

  if (readWheelInputs(b) && !b.kinematic) body.activate(true);
  const bool simulate = !b.kinematic && body.isActive();

  const btTransform& xf = body.getWorldTransform();
  WheelFrame f{xf.getBasis(), xf.getOrigin()};
  f.up = f.basis.getColumn(1);
  f.down = -f.up;
  f.bodyFwd = f.basis.getColumn(2);
  f.objOrigin = f.com - f.basis * toBt(b.com);
  findWheelContacts(b, f);
  if (!simulate) return followBody(b);

  const float weight = b.gravity ? glm::length(gravity) : 0;
  sprungMasses(arms, b.usedMass, sprung);
  for (size_t i = 0; i < n; ++i) contacts[i].preload = sprung[i] * weight;

  WheelBody wb(body, b.usedMass);
  const btVector3 accel =
      (b.gravity ? toBt(gravity) : btVector3(0, 0, 0)) + body.getTotalForce() * wb.invMass;
  const btVector3 angAccel = wb.invI * body.getTotalTorque();
  const int steps = b.rb->vehicleSubsteps(wb.v.length());
  const float h = dt / static_cast<float>(steps);
  // Near rest every contact sticks and the wheels share the car: more passes let them agree.
  const int passes = wb.v.length() < kSettleSpeed ? 4 : 1;
  for (int k = 0; k < steps; ++k) {
    suspension(b, f, wb, h);
    beginTyres(b, wb, h);
    // Gravity and the other forces join after the springs (so that the dampers do not read the
    // weight as motion) and before the tyres (so that a braked car holds on a slope).
    wb.v += accel * h;
    wb.av += angAccel * h;
    tyreForces(n, wb, passes, h);
    integrateSpin(b, h);
  }
  applyWheelStep(b, wb, dt);
}

}  // namespace sk
