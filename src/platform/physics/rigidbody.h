// A rigid body: the object (with the colliders on it and its children) moves under forces,
// gravity and collisions. Its transform follows the simulation after every physics step; moving
// the transform by hand moves the body.
#pragma once

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {

class PhysicsWorld;
struct BodyRecord;

enum class ForceMode {
  Force,           // N, continuous: accumulated until the next physics step
  Acceleration,    // m/s^2, continuous, ignores mass
  Impulse,         // N s, at once
  VelocityChange,  // m/s, at once, ignores mass
};
SK_ENUM_NAMES(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

class Rigidbody : public Component {
 public:
  // Configuration, read at every physics step.
  float mass = 1;  // kg; a dynamic body needs mass > 0
  // Every step velocity *= 1 / (1 + drag * dt), and likewise the angular velocity.
  float drag = 0;             // 1/s
  float angularDrag = 0.05f;  // 1/s
  bool useGravity = true;
  // A kinematic body is moved only by its transform: forces, gravity and collisions leave it
  // alone. Clearing the flag lets it move again, from rest.
  bool isKinematic = false;

  ~Rigidbody() override;

  // Local coordinates of the object (unscaled). By default the object's origin.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(Vec3 local);
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s, world axes
  void setAngularVelocity(Vec3 w);
  // Velocity of the body at a world point.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // World axes.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // The body's own axes (x right, y up, z forward).
  void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // A sleeping body costs nothing until something touches it; any force or velocity set on it
  // wakes it.
  bool isSleeping() const;
  void wakeUp();

  // Forces and torques waiting for the next step, world axes.
  Vec3 pendingForce() const { return force_; }
  Vec3 pendingTorque() const { return torque_; }

  // Wheels hanging from this body split each step into sub-steps: stepsBelow below
  // speedThreshold (m/s), stepsAbove at or above it.
  void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
  int vehicleSubsteps(float speed) const {
    return speed < substepThreshold_ ? stepsBelow_ : stepsAbove_;
  }

  void onEnable() override;
  void onDisable() override;

  static void describe(ComponentBuilder<Rigidbody>& b);
  static constexpr const char* kTypeName = "Rigidbody";

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;

  PhysicsWorld* world_ = nullptr;
  BodyRecord* record_ = nullptr;
  Vec3 centerOfMass_{0, 0, 0};
  Vec3 force_{0, 0, 0};
  Vec3 torque_{0, 0, 0};
  // Kept while the body is not in a world.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  float substepThreshold_ = 5;
  int stepsBelow_ = 3;
  int stepsAbove_ = 1;
};

}  // namespace sk
