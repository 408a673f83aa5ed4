// Ray and sphere casts against the world.
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/world_impl.h"

namespace sk {
namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  const btCollisionObject* ignore = nullptr;
  btVector3 normal{0, 1, 0};
  int child = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == ignore) return false;
    return RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* ignore = nullptr;
  const btCollisionObject* object = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 1, 0};
  int child = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == ignore) return false;
    return ConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    point = r.m_hitPointLocal;  // already in world space for sweeps
    normal = normalInWorld ? r.m_hitNormalLocal
                           : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

bool usableQuery(Vec3 origin, Vec3& dir, float maxDistance) {
  if (!isFinite(origin) || !isFinite(dir) || !std::isfinite(maxDistance)) {
    logError("physics query with a value that is not finite; no hit");
    return false;
  }
  float len = glm::length(dir);
  if (len < 1e-12f || maxDistance <= 0) return false;
  dir /= len;
  return true;
}

}  // namespace

bool PhysicsWorldImpl::castRay(Vec3 from, Vec3 to, RaycastHit& hit, const btCollisionObject* ignore,
                               float* fraction) const {
  RayCallback cb;
  cb.ignore = ignore;
  cb.m_collisionFilterMask = kMaskAll & ~kGroupTrigger;
  dynamics.rayTest(toBt(from), toBt(to), cb);
  if (!cb.hasHit()) return false;
  float f = cb.m_closestHitFraction;
  hit.point = from + (to - from) * f;
  hit.normal = glm::normalize(toVec(cb.normal));
  hit.distance = glm::length(to - from) * f;
  hit.collider = colliderOf(cb.m_collisionObject, cb.child);
  BodyRecord* b = bodyOf(cb.m_collisionObject);
  hit.rigidbody = b ? b->rb : nullptr;
  if (fraction) *fraction = f;
  return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit,
                           const Rigidbody* ignore) {
  if (!usableQuery(origin, dir, maxDistance)) return false;
  impl_->flush();
  const btCollisionObject* skip = ignore && ignore->record_ ? ignore->record_->body.get() : nullptr;
  return impl_->castRay(origin, origin + dir * maxDistance, hit, skip, nullptr);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance,
                              RaycastHit& hit, const Rigidbody* ignore) {
  if (!usableQuery(origin, dir, maxDistance)) return false;
  if (!std::isfinite(radius) || radius <= 0) {
    logError("sphere cast with radius ", radius, "; no hit");
    return false;
  }
  impl_->flush();
  btSphereShape sphere(radius);
  SweepCallback cb;
  cb.ignore = ignore && ignore->record_ ? ignore->record_->body.get() : nullptr;
  cb.m_collisionFilterMask = kMaskAll & ~kGroupTrigger;
  btTransform from(btQuaternion::getIdentity(), toBt(origin));
  btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
  impl_->dynamics.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return false;
  hit.point = toVec(cb.point);
  hit.normal = glm::normalize(toVec(cb.normal));
  hit.distance = maxDistance * cb.m_closestHitFraction;
  hit.collider = impl_->colliderOf(cb.object, cb.child);
  BodyRecord* b = PhysicsWorldImpl::bodyOf(cb.object);
  hit.rigidbody = b ? b->rb : nullptr;
  return true;
}

}  // namespace sk
