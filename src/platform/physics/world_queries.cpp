// Ray and sphere casts against the world.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/world_impl.h"

namespace sk {
namespace {

// Closest hit of one shape, for the shapes without an exact test of our own.
struct SingleShapeCallback : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 1, 0};
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// A ray against every object the broadphase finds along it. Boxes (ground slabs, kerbs, car
// bodies) get an exact slab test: Bullet's casters are off by centimetres on large boxes, or
// miss them, and wheels stand on these rays.
struct RayQuery : btBroadphaseRayCallback {
  // The ray in world space. fraction, object, child and normal hold the best hit so far; a null
  // object means nothing was hit, and fraction then keeps the value it started with.
  btVector3 from, to;
  btTransform fromT, toT;
  const btCollisionObject* ignore = nullptr;
  float fraction = 1;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 normal{0, 1, 0};

  RayQuery(const btVector3& f, const btVector3& t) : from(f), to(t) {
    fromT.setIdentity();
    fromT.setOrigin(f);
    toT.setIdentity();
    toT.setOrigin(t);
    btVector3 dir = (t - f).normalized();
    for (int i = 0; i < 3; ++i) {
      // Bullet's slab test multiplies by these inverses, so an axis the ray does not move along
      // gets a huge number instead of a division by zero. A ray from (0, 2, 0) to (0, -2, 0) has
      // direction (0, -1, 0), inverse -1 on y and the sign flag set there.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The length of the ray, because the direction above is a unit vector; 4 in that example.
    m_lambda_max = dir.dot(t - f);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (fraction == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return true;
    // Triggers and anything else outside the ray's groups.
    if (!(proxy->m_collisionFilterGroup & (kMaskAll & ~kGroupTrigger))) return true;
    // The ray filters as a dynamic body would: static colliders and kinematic bodies are added
    // with kGroupDynamic in their mask, triggers with a mask of 0.
    if (!(proxy->m_collisionFilterMask & kGroupDynamic)) return true;
    testShape(obj, obj->getCollisionShape(), obj->getWorldTransform(), -1);
    return true;
  }

  void record(const btCollisionObject* obj, int childIndex, float f, const btVector3& n) {
    // Strictly closer hits win, so of two at the same fraction the first one tested stays, and
    // with the starting fraction of 1 a hit at the very end of the ray does not count.
    if (f >= fraction) return;
    fraction = f;
    object = obj;
    child = childIndex;
    normal = n;
  }

  void testShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& xf,
                 int childIndex) {
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        testBox(obj, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), xf,
                childIndex);
        return;
      case COMPOUND_SHAPE_PROXYTYPE: {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child's index goes along with the hit. rebuildBody adds the children in the order of
        // the body's solids, which lets colliderOf turn the index back into a collider.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          testShape(obj, compound->getChildShape(i), xf * compound->getChildTransform(i), i);
        return;
      }
      default: {
        SingleShapeCallback cb;
        // Starting from the best fraction so far makes Bullet drop hits that are farther away.
        cb.m_closestHitFraction = fraction;
        btCollisionObjectWrapper wrap(nullptr, shape, obj, xf, -1, -1);
        btCollisionWorld::rayTestSingleInternal(fromT, toT, &wrap, cb);
        if (cb.hasHit()) record(obj, childIndex, cb.m_closestHitFraction, cb.normal);
      }
    }
  }

  // Entry into the box along the ray; a ray that starts inside does not hit it.
  void testBox(const btCollisionObject* obj, const btVector3& half, const btTransform& xf,
               int childIndex) {
    // The box is tested in its own frame, where its faces lie on the axes. The transform is rigid,
    // so fractions along the ray are the same in both frames.
    btTransform inv = xf.inverse();
    btVector3 o = inv * from, d = inv.getBasis() * (to - from);
    float tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: the ray either runs outside them for its whole length or
      // they do not limit it. This also keeps the division below away from zero.
      if (std::fabs(d[i]) < 1e-12f) {
        if (std::fabs(o[i]) > half[i]) return;
        continue;
      }
      // Where the ray crosses the two faces of this axis. For a half extent of 0.5 at the origin
      // and a ray from y = 2 to y = -2, t1 = -2.5 / -4 = 0.625 and t2 = -1.5 / -4 = 0.375; after
      // the swap the entry is 0.375, at y = 0.5.
      float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      // The latest entry over the axes is where the ray gets inside all the slabs, and its axis
      // gives the face that was hit. Once the latest entry lies beyond the earliest exit, the ray
      // misses.
      if (t1 > tNear) tNear = t1, axis = i;
      tFar = std::min(tFar, t2);
      if (tNear > tFar) return;
    }
    // A negative entry means the ray starts inside or the box lies behind it; above 1 the box is
    // beyond the end. The axis stays -1 when the ray has no length to speak of.
    if (axis < 0 || tNear < 0 || tNear > 1) return;
    btVector3 n(0, 0, 0);
    // The face that was entered looks against the ray: moving down in y gives a normal of +1 on y.
    n[axis] = d[axis] > 0 ? -1 : 1;
    record(obj, childIndex, tNear, xf.getBasis() * n);
  }
};

// Closest hit of a moving convex shape. Each result shrinks m_closestHitFraction, which limits
// what Bullet still reports, so the last result accepted is the nearest.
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
    // For a compound Bullet passes the child's index in m_triangleIndex. On a mesh with an object
    // of its own it is a triangle number, which colliderOf does not look at for such objects.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

// A wheel ray against one triangle (a corner and the edges from it), in the mesh's own frame;
// keeps the closer hit.
void rayTriangle(const btVector3& v0, const btVector3& e1, const btVector3& e2,
                 const btVector3& from, const btVector3& to, WheelRay& ray,
                 const btCollisionObject* object, const btMatrix3x3& basis) {
  // The Möller-Trumbore test, with d left at full length so that t comes out as a fraction of the
  // ray.
  btVector3 d = to - from;
  btVector3 p = d.cross(e2);
  float det = e1.dot(p);
  // The determinant vanishes when the ray runs parallel to the triangle or the triangle has no
  // area. Its sign is not checked, so both sides can be hit.
  if (std::fabs(det) < 1e-12f) return;
  float inv = 1 / det;
  btVector3 s = from - v0;
  // u and v are the weights of the two edges at the crossing; inside the triangle both are at
  // least 0 and their sum is at most 1.
  float u = s.dot(p) * inv;
  if (u < 0 || u > 1) return;
  btVector3 q = s.cross(e1);
  float v = d.dot(q) * inv;
  if (v < 0 || u + v > 1) return;
  float t = e2.dot(q) * inv;
  // With a hit already at 0.4, a crossing at 0.5 stops here, so meshes and triangles may come in
  // any order.
  if (t < 0 || t >= ray.fraction) return;
  btVector3 n = e1.cross(e2);
  if (n.dot(d) > 0) n = -n;  // facing the ray
  ray.fraction = t;
  ray.object = object;
  ray.child = -1;
  // Only a rotation is needed to reach world space. The cross product's length is twice the
  // triangle's area, hence the normalizing.
  ray.normal = (basis * n).normalized();
}

// Every wheel ray of one car against the triangles of a mesh found in their joint bounds, in
// the mesh's own frame: one walk of the mesh's tree for all of them.
struct TriangleRays : btTriangleCallback {
  int count = 0;
  const btVector3* from = nullptr;  // local
  const btVector3* to = nullptr;
  WheelRay* rays = nullptr;
  const btCollisionObject* object = nullptr;
  const btMatrix3x3* basis = nullptr;

  // A triangle from the joint bounds may be far from some of the rays, so each ray gets the full
  // test and keeps its own closest hit.
  void processTriangle(btVector3* tri, int, int) override {
    btVector3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
    for (int i = 0; i < count; ++i)
      rayTriangle(tri[0], e1, e2, from[i], to[i], rays[i], object, *basis);
  }
};

// The same through the mesh's ground grid, ray by ray; false if a ray is too long for it.
bool gridRays(const GroundGrid& grid, int count, const btVector3* from, const btVector3* to,
              WheelRay* rays, const btCollisionObject* object, const btMatrix3x3& basis) {
  for (int i = 0; i < count; ++i) {
    const btVector3 &a = from[i], &b = to[i];
    // The grid is asked by the ray's bounds in x and z alone; height is left to the triangle test.
    bool near =
        grid.forEachNear(std::min(a.x(), b.x()), std::min(a.z(), b.z()), std::max(a.x(), b.x()),
                         std::max(a.z(), b.z()), [&](const GroundGrid::Triangle& t) {
                           btVector3 v0(t.v0[0], t.v0[1], t.v0[2]);
                           btVector3 e1(t.e1[0], t.e1[1], t.e1[2]);
                           btVector3 e2(t.e2[0], t.e2[1], t.e2[2]);
                           rayTriangle(v0, e1, e2, a, b, rays[i], object, basis);
                         });
    // Rays done before this one keep their hits. The caller then runs all of them through the
    // tree, which does no harm because a hit at the same fraction is not taken twice.
    if (!near) return false;
  }
  return true;
}

// What a wheel may stand on, found in the broadphase.
struct Candidates : btDbvt::ICollide {
  const btBroadphaseProxy* ignore = nullptr;
  std::vector<const btCollisionObject*>* out = nullptr;
  void add(const btBroadphaseProxy* proxy) {
    if (proxy == ignore) return;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The same filter as in RayQuery::process, so wheels and plain rays see the same kinds of
    // objects.
    if ((proxy->m_collisionFilterGroup & ~kGroupTrigger) &&
        (proxy->m_collisionFilterMask & kGroupDynamic))
      out->push_back(obj);
  }
  void Process(const btDbvtNode* leaf) override {
    add(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
};

// Scales dir to unit length in place, so callers can multiply it by a distance. A zero direction
// or a distance of 0 or less is a quiet miss; values that are not finite are logged.
bool usableQuery(Vec3 origin, Vec3& dir, float maxDistance) {
  // Tested before the length, since a NaN length would compare false below and get through.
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

// Expects the shapes to be up to date, so the public raycast flushes first. hit and fraction are
// left untouched on a miss.
bool PhysicsWorldImpl::castRay(Vec3 from, Vec3 to, RaycastHit& hit, const btCollisionObject* ignore,
                               float* fraction) const {
  btVector3 a = toBt(from), b = toBt(to);
  RayQuery q(a, b);
  q.ignore = ignore;
  const_cast<btDbvtBroadphase&>(broadphase).rayTest(a, b, q);
  if (!q.object) return false;
  float f = q.fraction;
  // The fraction applies to the whole segment: from y = 2 to y = -2 with 0.375 gives y = 0.5 and a
  // distance of 1.5.
  hit.point = from + (to - from) * f;
  hit.normal = glm::normalize(toVec(q.normal));
  hit.distance = glm::length(to - from) * f;
  hit.collider = colliderOf(q.object, q.child);
  BodyRecord* body = bodyOf(q.object);
  hit.rigidbody = body ? body->rb : nullptr;
  if (fraction) *fraction = f;
  return true;
}

// Needs at least one ray, since the bounds start from from[0]. It does not flush, and it works in
// the member buffers candidates, localFrom and localTo, so two calls must not overlap.
void PhysicsWorldImpl::castWheelRays(const btCollisionObject* self, int count,
                                     const btVector3* from, const btVector3* to, WheelRay* rays) {
  btVector3 lo = from[0], hi = from[0];
  for (int i = 0; i < count; ++i) {
    rays[i] = WheelRay{};
    lo.setMin(from[i]), lo.setMin(to[i]);
    hi.setMax(from[i]), hi.setMax(to[i]);
  }
  // One broadphase search over the joint bounds serves all the rays; the precise tests follow for
  // each candidate.
  candidates.clear();
  Candidates cb;
  cb.ignore = self->getBroadphaseHandle();
  cb.out = &candidates;
  // The same leaves as broadphase.aabbTest, moving ones first.
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  moving.forEachOverlap(
      box, [&](const btBroadphaseProxy* p) { cb.add(p); }, cb.ignore);
  // Colliders that attach puts to sleep end up in this tree.
  const btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
  fixed.collideTV(fixed.m_root, box, cb);
  for (const btCollisionObject* obj : candidates) {
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      const btTransform& xf = obj->getWorldTransform();
      btTransform inv = xf.inverse();
      localFrom.resize(count);
      localTo.resize(count);
      for (int i = 0; i < count; ++i) {
        localFrom[i] = inv * from[i];
        localTo[i] = inv * to[i];
      }
      // A static mesh has a grid for rays this short; the mesh's tree is for the rest.
      auto* owner = static_cast<const PhysicsOwner*>(obj->getUserPointer());
      if (owner && owner->kind == PhysicsOwner::Kind::Collider) {
        const auto& mesh = *static_cast<const ColliderRecord*>(owner);
        if (!mesh.grid.empty() &&
            gridRays(mesh.grid, count, localFrom.data(), localTo.data(), rays, obj, xf.getBasis()))
          continue;
      }
      // Bounds are taken again in the mesh's frame, because its tree is walked in local
      // coordinates and the mesh may be rotated.
      btVector3 llo = localFrom[0], lhi = llo;
      for (int i = 0; i < count; ++i) {
        llo.setMin(localFrom[i]), llo.setMin(localTo[i]);
        lhi.setMax(localFrom[i]), lhi.setMax(localTo[i]);
      }
      TriangleRays tris;
      tris.count = count;
      tris.from = localFrom.data();
      tris.to = localTo.data();
      tris.rays = rays;
      tris.object = obj;
      tris.basis = &xf.getBasis();
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&tris, llo, lhi);
      continue;
    }
    for (int i = 0; i < count; ++i) {
      RayQuery q(from[i], to[i]);
      // Starting from this ray's best hit means q.object is set only by something closer, so the
      // entry is replaced only then.
      q.fraction = rays[i].fraction;
      q.testShape(obj, shape, obj->getWorldTransform(), -1);
      if (q.object) rays[i] = {q.fraction, q.object, q.child, q.normal};
    }
  }
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit,
                           const Rigidbody* ignore) {
  if (!usableQuery(origin, dir, maxDistance)) return false;
  // Pending ownership and shape changes must reach Bullet first, or the ray would meet the old
  // shapes.
  impl_->flush();
  const btCollisionObject* skip = ignore && ignore->record_ ? ignore->record_->body.get() : nullptr;
  return impl_->castRay(origin, origin + dir * maxDistance, hit, skip, nullptr);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance,
                              RaycastHit& hit, const Rigidbody* ignore) {
  if (!usableQuery(origin, dir, maxDistance)) return false;
  // Written so that NaN and infinity are refused along with zero and negative radii, before a
  // shape is made from them.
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
  // The distance the sphere's centre travels before contact, not the distance from origin to the
  // contact point. It holds because usableQuery made dir a unit vector.
  hit.distance = maxDistance * cb.m_closestHitFraction;
  hit.collider = impl_->colliderOf(cb.object, cb.child);
  BodyRecord* b = PhysicsWorldImpl::bodyOf(cb.object);
  hit.rigidbody = b ? b->rb : nullptr;
  return true;
}

}  // namespace sk
