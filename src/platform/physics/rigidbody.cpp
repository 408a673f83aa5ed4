/*
 * Turns what callers ask of a body into either an immediate change of velocity or a load saved for
 * the next physics step. Enabling the component adds it to the scene's physics world, and record_
 * then leads to the Bullet body. While record_ is null, the getters and setters work on plain
 * fields, so a body can be prepared before it is simulated. Continuous forces and torques add up
 * in force_ and torque_, while impulses and velocity changes act at once. The setters and force
 * methods report and drop non-finite vectors, which would otherwise spread through the simulation.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace sk {

Rigidbody::~Rigidbody() {
  // The world's record points back at this component, so it must be removed before the memory goes
  // away.
  if (world_) world_->remove(*this);
}

void Rigidbody::onEnable() {
  scene().system<PhysicsWorld>().add(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->remove(*this);
}

void Rigidbody::setCenterOfMass(Vec3 local) {
  if (!isFinite(local)) return reportNonFinite(*this, "centre of mass");
  centerOfMass_ = local;  // the world applies it at the next step
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // Bullet keeps a body's origin at its centre of mass, so no offset is added here.
  if (record_) return toVec(record_->body->getWorldTransform().getOrigin());
  return transform().position() + transform().rotation() * centerOfMass_;
}

Vec3 Rigidbody::velocity() const {
  return record_ ? toVec(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  if (!isFinite(v)) return reportNonFinite(*this, "velocity");
  velocity_ = v;
  // A kinematic body only stores the value; Bullet's velocity is left alone. Setting a velocity
  // does not wake a Bullet body, hence activate.
  if (record_ && !record_->kinematic) {
    record_->body->setLinearVelocity(toBt(v));
    record_->body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return record_ ? toVec(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (!isFinite(w)) return reportNonFinite(*this, "angular velocity");
  angularVelocity_ = w;
  if (record_ && !record_->kinematic) {
    record_->body->setAngularVelocity(toBt(w));
    record_->body->activate(true);
  }
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
  // A spin of (0, 2, 0) rad/s adds (0, 0, -6) m/s at a point 3 m along +x from the centre of mass.
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

namespace {

float usableMass(const Rigidbody& rb, const BodyRecord* rec) {
  // The sanitized mass matches the one in the simulation. Without a record, a zero, negative or
  // non-finite mass counts as 1, which keeps the divisions by it finite.
  if (rec) return rec->usedMass;
  return rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
}

}  // namespace

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
  if (!isFinite(f)) return reportNonFinite(*this, "force");
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      force_ += f * usableMass(*this, record_);
      break;
    case ForceMode::Impulse:
      setVelocity(velocity() + f / usableMass(*this, record_));
      break;
    case ForceMode::VelocityChange:
      setVelocity(velocity() + f);
      break;
  }
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
  if (!isFinite(t)) return reportNonFinite(*this, "torque");
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration: {
      // Through the inertia about the world axes: I = R diag(i) R^T.
      Quat q = transform().rotation();
      // The inertia is diagonal only in the body's axes, so the torque is turned into them, scaled
      // per axis and turned back.
      Vec3 local = glm::inverse(q) * t;
      // Before there is a record, mass / 6 stands in: the inertia of a solid cube with 1 m edges.
      Vec3 inertia = record_ ? toVec(record_->localInertia) : Vec3(usableMass(*this, record_) / 6);
      torque_ += q * (local * inertia);
      break;
    }
    case ForceMode::Impulse:
      if (record_ && !record_->kinematic) {
        record_->body->applyTorqueImpulse(toBt(t));
        record_->body->activate(true);
      } else {
        // Divides by the same mass / 6: an impulse of 4 N m s on 12 kg adds 2 rad/s.
        setAngularVelocity(angularVelocity() + t * (6 / usableMass(*this, record_)));
      }
      break;
    case ForceMode::VelocityChange:
      setAngularVelocity(angularVelocity() + t);
      break;
  }
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
  if (!isFinite(f)) return reportNonFinite(*this, "force");
  addForce(transform().rotation() * f, mode);
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
  if (!isFinite(t)) return reportNonFinite(*this, "torque");
  addTorque(transform().rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (!isFinite(f) || !isFinite(p)) return reportNonFinite(*this, "force at position");
  float m = usableMass(*this, record_);
  // Scaling by mass leaves just two cases to handle: a velocity change of 3 m/s on 10 kg becomes
  // an impulse of 30 N s.
  if (mode == ForceMode::Acceleration) f *= m, mode = ForceMode::Force;
  if (mode == ForceMode::VelocityChange) f *= m, mode = ForceMode::Impulse;
  Vec3 arm = p - worldCenterOfMass();
  if (mode == ForceMode::Force) {
    force_ += f;
    torque_ += glm::cross(arm, f);
    return;
  }
  if (record_ && !record_->kinematic) {
    // Bullet expects the point relative to the centre of mass, not in world coordinates.
    record_->body->applyImpulse(toBt(f), toBt(arm));
    record_->body->activate(true);
  } else {
    velocity_ += f / m;
  }
}

bool Rigidbody::isSleeping() const {
  return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (record_ && !record_->kinematic) record_->body->activate(true);
}

void Rigidbody::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  if (!std::isfinite(speedThreshold) || speedThreshold < 0 || stepsBelow < 1 || stepsAbove < 1 ||
      stepsBelow > 64 || stepsAbove > 64)
    logWarning(describeOwner(*this), ": vehicle sub-steps (", speedThreshold, ", ", stepsBelow,
               ", ", stepsAbove, ") out of range; clamped to a threshold >= 0 and 1..64 steps");
  // The warning above does not stop the call. A NaN or infinite threshold becomes 5, the field's
  // default; (-2, 0, 100) is stored as 0, 1 and 64.
  substepThreshold_ = std::isfinite(speedThreshold) ? std::max(0.0f, speedThreshold) : 5.0f;
  stepsBelow_ = std::clamp(stepsBelow, 1, 64);
  stepsAbove_ = std::clamp(stepsAbove, 1, 64);
}

void Rigidbody::describe(ComponentBuilder<Rigidbody>& b) {
  b.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("centerOfMass", &Rigidbody::centerOfMass_);
}

SK_REGISTER_COMPONENT(Rigidbody)

}  // namespace sk
