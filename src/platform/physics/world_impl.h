// Platform-internal: the inside of the physics world, shared by its .cpp files only: the Bullet
// objects and what the world keeps per body, collider and wheel.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/friction_curve.h"
#include "platform/physics/ground_grid.h"
#include "platform/physics/moving_set.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/tyre_model.h"
#include "platform/physics/wheel_collider.h"

namespace sk {

inline btVector3 toBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 p, Quat q) {
  return btTransform(toBt(q), toBt(p));
}

// Collision groups: triggers pair with nothing in the broadphase and look for overlaps
// themselves, so they never cost the solver anything.
enum : int {
  kGroupDynamic = btBroadphaseProxy::DefaultFilter,
  kGroupStatic = btBroadphaseProxy::StaticFilter,
  kGroupKinematic = btBroadphaseProxy::KinematicFilter,
  kGroupTrigger = btBroadphaseProxy::SensorTrigger,
  kMaskAll = btBroadphaseProxy::AllFilter,
};

// What a Bullet collision object stands for, in its user pointer.
struct PhysicsOwner {
  enum class Kind { Body, Collider } kind;
};

struct BodyRecord;

// Everything the shape of a collider depends on; a change rebuilds the shape.
struct ShapeKey {
  int kind = -1;
  float params[4] = {0, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  const void* mesh = nullptr;
  uint64_t meshVersion = 0;
  bool onBody = false;  // a mesh on a rigid body collides as its hull
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderRecord : PhysicsOwner {
  ColliderRecord() : PhysicsOwner{Kind::Collider} {}
  Collider* collider = nullptr;
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;  // nullptr when the data gave no shape
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  GroundGrid grid;  // of a static mesh, for the wheel rays
  // Where it lives: a child of owner's compound, or its own object (static or trigger).
  BodyRecord* owner = nullptr;
  bool trigger = false;
  bool placed = false;
  bool built = false;
  std::unique_ptr<btCollisionObject> object;
  // Pose relative to the owner (compound child) or in the world (own object), last applied.
  Vec3 pos{0, 0, 0};
  Quat rot{1, 0, 0, 0};
};

struct WheelRecord {
  WheelCollider* wheel = nullptr;
  BodyRecord* owner = nullptr;
  WheelFrictionCurve forwardSeen, sidewaysSeen;  // as last read from the component
  WheelFrictionCurve forward, sideways;          // sanitized
  bool curvesChecked = false;
  float radiusSeen = -1, massSeen = -1;
  float radius = 0.5f, inertia = 2.5f;
  // State of the last step.
  float omega = 0;
  float spinDegrees = 0;
  bool grounded = false;
  float compression = 0;  // m of travel used
  WheelHit hit;
  // Inputs of the last step, to wake a sleeping body when they change.
  float lastMotor = 0, lastBrake = 0, lastSteer = 0;
};

// Closest hit of one wheel ray (fraction 1: none).
struct WheelRay {
  float fraction = 1;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 normal{0, 1, 0};
};

// One wheel's ground contact during a step.
struct WheelContact {
  bool hit = false;
  btVector3 point{0, 0, 0}, normal{0, 1, 0}, arm{0, 0, 0}, forceArm{0, 0, 0};
  btVector3 fwd{0, 0, 1}, side{1, 0, 0};
  float compression = 0;  // m, predicted over the sub-steps
  float travel = 0;
  float preload = 0;              // N, the wheel's share of the weight
  float load = 0;                 // N, suspension force of the last sub-step
  float stop = 0;                 // N, of the hard stop at full travel
  btRigidBody* ground = nullptr;  // a dynamic body under the wheel
  btVector3 impulse{0, 0, 0};     // on the car over the step
  Collider* groundCollider = nullptr;
  btVector3 groundVel{0, 0, 0};
  TyreInput tyre;
  TyreState state;
};

// The car's frame at the start of a wheel step.
struct WheelFrame {
  const btMatrix3x3& basis;
  btVector3 com;  // the body's centre of mass, world
  btVector3 up{0, 1, 0}, down{0, -1, 0}, bodyFwd{0, 0, 1};
  btVector3 objOrigin{0, 0, 0};  // the object's origin, world
};

// The body as the wheels see it during one step: its velocities, moved on by each impulse the
// wheels give, and the sums of those impulses, which Bullet gets at the end as one force.
struct WheelBody {
  WheelBody(const btRigidBody& body, float bodyMass)
      : v(body.getLinearVelocity()),
        av(body.getAngularVelocity()),
        mass(bodyMass),
        invMass(body.getInvMass()),
        invI(body.getInvInertiaTensorWorld()) {}
  btVector3 v, av;
  const float mass, invMass;
  const btMatrix3x3& invI;
  btVector3 linImpulse{0, 0, 0}, angImpulse{0, 0, 0};

  void apply(const btVector3& j, const btVector3& arm) {
    btVector3 aj = arm.cross(j);
    v += j * invMass;
    av += invI * aj;
    linImpulse += j;
    angImpulse += aj;
  }
  // kg, of the body pushed along dir at arm.
  float effectiveMass(const btVector3& dir, const btVector3& arm) const {
    btVector3 rd = arm.cross(dir);
    float k = invMass + rd.dot(invI * rd);
    return k > 0 ? 1 / k : mass;
  }
};

struct BodyRecord : PhysicsOwner {
  BodyRecord() : PhysicsOwner{Kind::Body} {}
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> solids;  // compound children in order
  std::vector<WheelRecord*> wheels;
  bool shapeDirty = true;
  bool inWorld = false;
  bool configured = false;
  // Configuration last applied to Bullet.
  float mass = -1;     // as read from the component
  float usedMass = 1;  // after sanitizing
  bool kinematic = false;
  bool gravity = true;
  Vec3 com{0, 0, 0};
  btVector3 localInertia{1, 1, 1};
  // Object pose last written to or read from the transform.
  Vec3 pos{0, 0, 0};
  Quat rot{1, 0, 0, 0};
};

struct PhysicsWorldImpl {
  // Bullet's default pools hold 4096 contact manifolds and algorithms, megabytes filled in on
  // every scene load; a race needs a few hundred, and past the pool Bullet allocates per pair.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  explicit PhysicsWorldImpl(PhysicsWorld& w);
  ~PhysicsWorldImpl();

  PhysicsWorld& world;
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<WheelRecord>> wheels;
  bool topologyDirty = false;
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // freed after compounds rebuild
  // Trigger overlaps of the last step: (trigger collider, other collider) handles.
  std::set<std::pair<uint64_t, uint64_t>> overlaps;
  Vec3 gravity{0, -9.81f, 0};
  // Scratch of the wheel step, kept to avoid allocating every step.
  std::vector<WheelContact> contacts;
  std::vector<Vec3> arms;
  std::vector<float> sprung;

  // Brings Bullet up to date with the components before a step or a query.
  void flush();
  void resolveTopology();
  void syncColliders();
  void rebuildBody(BodyRecord& b);
  void syncBodyConfig(BodyRecord& b);
  void syncBodyPose(BodyRecord& b, float dt);
  void applyDragAndForces(BodyRecord& b, float dt);
  void writeBack(BodyRecord& b);
  void addToWorld(BodyRecord& b);
  void removeFromWorld(BodyRecord& b);
  void detach(ColliderRecord& c);
  void attach(ColliderRecord& c, BodyRecord* owner);
  void placeOwnObject(ColliderRecord& c, bool force);
  void dispatchTriggers();

  // Wheels (world_wheels.cpp).
  void stepAllWheels(float dt);
  void stepWheels(BodyRecord& b, float dt);
  void refreshWheelConfig(WheelRecord& w);
  // The phases of stepWheels, in order; the sub-step ones run once per sub-step of h seconds.
  bool readWheelInputs(BodyRecord& b);
  void findWheelContacts(BodyRecord& b, const WheelFrame& f);
  void followBody(BodyRecord& b);
  void suspension(BodyRecord& b, const WheelFrame& f, WheelBody& body, float h);
  void beginTyres(BodyRecord& b, const WheelBody& body, float h);
  void tyreForces(size_t n, WheelBody& body, int passes, float h);
  void integrateSpin(BodyRecord& b, float h);
  void applyWheelStep(BodyRecord& b, const WheelBody& body, float dt);

  // Queries.
  bool castRay(Vec3 from, Vec3 to, RaycastHit& hit, const btCollisionObject* ignore,
               float* fraction) const;
  // All wheel rays of one car in one broadphase query; the moving objects come from `moving`,
  // rebuilt at the start of the wheel pass (nothing moves during it).
  void castWheelRays(const btCollisionObject* self, int count, const btVector3* from,
                     const btVector3* to, WheelRay* rays);
  std::vector<const btCollisionObject*> candidates;
  std::vector<btVector3> localFrom, localTo, rayFrom, rayTo;
  std::vector<WheelRay> wheelRays;
  MovingSet moving;

  static BodyRecord* bodyOf(const btCollisionObject* o);
  Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
  BodyRecord* nearestBody(const Component& c) const;
};

// Pose of child relative to ancestor's unscaled frame (ancestor's lossy scale applied to the
// position); false if ancestor is not above child.
bool relativePose(const Transform& child, const Transform& ancestor, Vec3& pos, Quat& rot);

}  // namespace sk
