// The physics world of a scene: rigid bodies, colliders, triggers and wheels on Bullet, stepped
// once per physics step (after every component's physics step), then trigger entries.
//
//   auto& world = scene.system<sk::PhysicsWorld>();
//   sk::RaycastHit hit;
//   if (world.raycast(origin, sk::Vec3(0, -1, 0), 10, hit)) ...
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace sk {

class Collider;
class Rigidbody;
class WheelCollider;
struct PhysicsWorldImpl;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;    // valid until it is destroyed
  Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr when static
};

// What a body touched in the last step.
struct BodyContact {
  float impulse = 0;  // N s, the solver's push over the step, summed over the touch's points
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};            // at the strongest point, towards the body asked about
  Rigidbody* rigidbody = nullptr;  // the other body, or nullptr for static ground and walls
  Collider* collider = nullptr;    // the other's collider (valid until it is destroyed)
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  Scene& scene() const { return *scene_; }
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  // Closest hit of a ray along dir (normalised here) within maxDistance; triggers and the
  // ignored body are not hit.
  bool raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit,
               const Rigidbody* ignore = nullptr);
  // The same for a sphere of radius swept along the ray; point is where it touches.
  bool sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, RaycastHit& hit,
                  const Rigidbody* ignore = nullptr);

  // Every object the body touched in the last step with a push (resting contacts included);
  // the wheels' ground is not among them (the wheels ride on rays).
  void contacts(const Rigidbody& rb, std::vector<BodyContact>& out) const;

  void physicsStep(float dt) override;
  void beforeDestroy(GameObject& obj) override;

  // Counts for tests and the benchmark.
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t wheelCount() const;

  // Used by the physics components.
  void add(Rigidbody& rb);
  void remove(Rigidbody& rb);
  void add(Collider& c);
  void remove(Collider& c);
  void add(WheelCollider& w);
  void remove(WheelCollider& w);
  PhysicsWorldImpl& impl() { return *impl_; }
  const PhysicsWorldImpl& impl() const { return *impl_; }

 private:
  Scene* scene_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace sk
