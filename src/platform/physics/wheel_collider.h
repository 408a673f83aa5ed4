// The physics wheel: a suspension and a tyre hanging from the rigid body above it (the nearest
// one up the parent chain), along the body's down axis from this object's position.
#pragma once

#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/friction_curve.h"

namespace sk {

class Collider;
class PhysicsWorld;
class Rigidbody;
struct WheelRecord;

struct JointSpring {
  float spring = 35000;        // N/m
  float damper = 4500;         // N s/m
  float targetPosition = 0.5;  // rest point along the travel: 0 fully extended, 1 compressed
  bool operator==(const JointSpring&) const = default;
  template <class B>
  static void describe(B& b) {
    b.field("spring", &JointSpring::spring)
        .field("damper", &JointSpring::damper)
        .field("targetPosition", &JointSpring::targetPosition);
  }
  static constexpr const char* kTypeName = "JointSpring";
};

struct WheelHit {
  Vec3 point{0, 0, 0};   // contact on the ground
  Vec3 normal{0, 1, 0};  // of the ground
  Vec3 forwardDir{0, 0, 1};
  Vec3 sidewaysDir{1, 0, 0};
  float force = 0;               // suspension force, N
  float forwardSlip = 0;         // slip ratio, positive while braking
  float sidewaysSlip = 0;        // slip ratio, signed along sidewaysDir
  Collider* collider = nullptr;  // the ground, valid until it is destroyed
};

class WheelCollider : public Component {
 public:
  float radius = 0.5f;              // m
  float mass = 20;                  // kg, for the spin inertia (a disc)
  float suspensionDistance = 0.3f;  // travel, m
  // m above the contact at which the tyre forces act (0: at the contact).
  float forceAppPointDistance = 0;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = kDefaultForwardFriction;
  WheelFrictionCurve sidewaysFriction = kDefaultSidewaysFriction;
  float motorTorque = 0;  // N m, positive drives forwards
  float brakeTorque = 0;  // N m, >= 0
  float steerAngle = 0;   // degrees about the body's up axis, positive to the right

  ~WheelCollider() override;

  float rpm() const;
  bool isGrounded() const;
  // The contact of the last step; false (and a zeroed hit) when the wheel is in the air.
  bool getGroundHit(WheelHit& hit) const;
  // Centre along the suspension; rotation with steer and spin.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  // Travel used now, 0 (extended) .. suspensionDistance.
  float compression() const;
  Rigidbody* attachedRigidbody() const;
  // For the whole vehicle (the rigid body this wheel hangs from); speedThreshold in m/s.
  void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

  void onEnable() override;
  void onDisable() override;

  static void describe(ComponentBuilder<WheelCollider>& b);
  static constexpr const char* kTypeName = "WheelCollider";

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  WheelRecord* record_ = nullptr;
};

}  // namespace sk
