/*
 * Lets callers read a wheel whose suspension and tyre are computed in the world's physics step.
 * The component holds the settings, while the results stay in the world's WheelRecord, which the
 * methods here read but do not change. Without a record the wheel reads as airborne, not spinning
 * and fully extended, so the queries also work while it is outside a world.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace sk {

WheelCollider::~WheelCollider() {
  if (world_) world_->remove(*this);
}

void WheelCollider::onEnable() {
  scene().system<PhysicsWorld>().add(*this);
}

void WheelCollider::onDisable() {
  if (world_) world_->remove(*this);
}

float WheelCollider::rpm() const {
  // From rad/s to turns per minute: 10 rad/s is about 95.5 rpm.
  return record_ ? record_->omega * 60 / 6.2831853f : 0;
}

bool WheelCollider::isGrounded() const {
  return record_ && record_->grounded;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!record_ || !record_->grounded) {
    // Clears the caller's struct, so a contact from an earlier call cannot linger.
    hit = WheelHit{};
    return false;
  }
  hit = record_->hit;
  return true;
}

float WheelCollider::compression() const {
  return record_ ? record_->compression : 0;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  if (record_ && record_->owner) return record_->owner->rb;
  // Before an owner is known, the search starts at the wheel's own object, so a body there wins
  // over one on a parent.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  return nullptr;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  Rigidbody* rb = attachedRigidbody();
  // With a body above, its rotation is the base and the wheel object's own is ignored, as the
  // suspension follows the body's axes.
  Quat base = rb ? rb->transform().rotation() : transform().rotation();
  float travel = record_ ? record_->compression : 0;
  float distance =
      std::isfinite(suspensionDistance) && suspensionDistance > 0 ? suspensionDistance : 0;
  // With 0.3 m of travel and 0.1 m compressed, the centre lies 0.2 m below the object.
  position = transform().position() - (base * Vec3(0, 1, 0)) * (distance - travel);
  float steer = std::isfinite(steerAngle) ? steerAngle : 0;
  float spin = record_ ? record_->spinDegrees : 0;
  // The rightmost rotation applies first: spin about the axle, then steer, then the body. Swapping
  // spin and steer would make the steering axis turn with the wheel.
  rotation = base * angleAxis(steer, Vec3(0, 1, 0)) * angleAxis(spin, Vec3(1, 0, 0));
}

void WheelCollider::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  Rigidbody* rb = attachedRigidbody();
  if (!rb) {
    logWarning(describeOwner(*this), ": no rigid body above the wheel; sub-steps not set");
    return;
  }
  rb->configureVehicleSubsteps(speedThreshold, stepsBelow, stepsAbove);
}

void WheelCollider::describe(ComponentBuilder<WheelCollider>& b) {
  b.field("radius", &WheelCollider::radius)
      .field("mass", &WheelCollider::mass)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .field("suspensionSpring", &WheelCollider::suspensionSpring)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle);
}

SK_REGISTER_COMPONENT(WheelCollider)

}  // namespace sk
