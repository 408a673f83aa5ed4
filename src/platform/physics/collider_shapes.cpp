/*
 * Makes the Bullet shape for a collider component. shapeKeyOf takes a snapshot of the kind, sizes,
 * scale and mesh; buildShape refreshes that key, retires the old shape and builds from the key,
 * with the scale worked into the sizes or vertices. Unusable sizes are replaced and logged, while
 * a missing or unusable mesh leaves the record without a shape. A static mesh shape reads its
 * vertices and indices from the record's own buffers.
 */
#include "platform/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/input_guard.h"

namespace sk {
namespace {

enum ShapeKind { kBox, kSphere, kCapsule, kMesh };

// A size that Bullet can take: finite and at least a millimetre.
float usableSize(float v, float fallback, const Collider& c, const char* what) {
  // NaN, infinity, zero and negative sizes all take the fallback, as does 0.0005; 0.001f itself
  // passes.
  if (std::isfinite(v) && v >= 0.001f) return v;
  logError(describeOwner(c), ": ", what, " ", v, " is not a positive size; using ", fallback);
  return fallback;
}

// Mirrored objects have negative scales, which would turn sizes negative, so the sign is dropped.
// One non-finite axis resets all three to 1.
Vec3 absScale(const Collider& c) {
  Vec3 s = c.transform().lossyScale();
  s = Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
  return isFinite(s) ? s : Vec3(1);
}

float maxOf(Vec3 v) {
  return std::max({v.x, v.y, v.z});
}

std::unique_ptr<btCollisionShape> meshShape(ColliderRecord& rec, const MeshCollider& mc) {
  const MeshData* mesh = mc.mesh.get();
  if (!mesh) {
    logError(describeOwner(mc), ": no mesh set; the collider has no shape");
    return nullptr;
  }
  // The indices are used below without a further check, so an invalid mesh has to stop here.
  if (!mesh->valid() || mesh->triangleCount() == 0) {
    logError(describeOwner(mc), ": mesh '", mesh->name,
             "' has no triangles or indices out of range; the collider has no shape");
    return nullptr;
  }
  Vec3 s = rec.key.scale;
  rec.vertices.clear();
  rec.indices.clear();
  rec.vertices.reserve(mesh->positions.size() * 3);
  for (const Vec3& p : mesh->positions) {
    // A non-finite vertex moves to the origin rather than being dropped, which would shift the
    // vertices after it away from their indices.
    Vec3 q = isFinite(p) ? p * s : Vec3(0);
    rec.vertices.insert(rec.vertices.end(), {q.x, q.y, q.z});
  }
  // onBody comes from the key. This branch returns before the grid is built, so a mesh on a body
  // has an empty grid.
  if (rec.key.onBody) {
    // Bullet cannot collide a moving triangle soup well; a hull is what a body can use.
    auto hull = std::make_unique<btConvexHullShape>(rec.vertices.data(),
                                                    static_cast<int>(mesh->positions.size()),
                                                    static_cast<int>(3 * sizeof(btScalar)));
    hull->optimizeConvexHull();
    return hull;
  }
  // Joins the submeshes into one index list. One or two indices left over at a submesh's end are
  // ignored: 7 indices give 2 triangles.
  for (const auto& sub : mesh->submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3)
      rec.indices.insert(rec.indices.end(), {static_cast<int>(sub[i]), static_cast<int>(sub[i + 1]),
                                             static_cast<int>(sub[i + 2])});
  static_assert(sizeof(btScalar) == sizeof(float), "the ground grid reads float vertices");
  rec.grid.build(rec.vertices.data(), rec.indices.data(), static_cast<int>(rec.indices.size() / 3));
  // Bullet keeps these pointers and does not copy the arrays, so rec.vertices and rec.indices must
  // not be resized while the shape is in use.
  rec.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(rec.indices.size() / 3), rec.indices.data(),
      static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->positions.size()),
      rec.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  return std::make_unique<btBvhTriangleMeshShape>(rec.meshInterface.get(), true);
}

// Asked of every collider on every step: the core's remembered answer, not a dynamic_cast.
template <class T>
const T* as(const Collider& c) {
  return componentIs<T>(c) ? static_cast<const T*>(&c) : nullptr;
}

}  // namespace

// Records sizes as they stand, unchecked; usableSize judges them only in buildShape, so asking for
// a key logs nothing.
ShapeKey shapeKeyOf(const Collider& c, bool onBody) {
  ShapeKey k;
  k.scale = absScale(c);
  if (auto* b = as<BoxCollider>(c)) {
    k.kind = kBox;
    k.params[0] = b->size.x, k.params[1] = b->size.y, k.params[2] = b->size.z;
  } else if (auto* s = as<SphereCollider>(c)) {
    k.kind = kSphere;
    k.params[0] = s->radius;
  } else if (auto* cap = as<CapsuleCollider>(c)) {
    k.kind = kCapsule;
    k.params[0] = cap->radius, k.params[1] = cap->height;
    k.params[2] = static_cast<float>(cap->direction);
  } else if (auto* m = as<MeshCollider>(c)) {
    k.kind = kMesh;
    k.mesh = m->mesh.get();
    // Lets the key change when the mesh is edited in place and the pointer stays the same.
    k.meshVersion = m->mesh ? m->mesh->version : 0;
    k.onBody = onBody;
  }
  return k;
}

void buildShape(ColliderRecord& rec, std::vector<std::unique_ptr<btCollisionShape>>& graveyard) {
  const Collider& c = *rec.collider;
  // onBody is carried over from the old key, so the caller has to set it there beforehand.
  rec.key = shapeKeyOf(c, rec.key.onBody);
  // Moving out leaves rec.shape null, which is how it stays if no new shape can be made.
  if (rec.shape) graveyard.push_back(std::move(rec.shape));
  rec.grid.clear();
  Vec3 s = rec.key.scale;
  const float* p = rec.key.params;
  switch (rec.key.kind) {
    case kBox: {
      Vec3 size(usableSize(p[0], 1, c, "box width"), usableSize(p[1], 1, c, "box height"),
                usableSize(p[2], 1, c, "box length"));
      // btBoxShape takes half extents: a size of (2, 1, 4) at scale 1 gives (1, 0.5, 2).
      rec.shape = std::make_unique<btBoxShape>(toBt(size * s * 0.5f));
      break;
    }
    case kSphere:
      // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 3) gives
      // 1.5.
      rec.shape =
          std::make_unique<btSphereShape>(usableSize(p[0], 0.5f, c, "sphere radius") * maxOf(s));
      break;
    case kCapsule: {
      int axis = static_cast<int>(p[2]);
      if (axis < 0 || axis > 2) {
        logError(describeOwner(c), ": capsule direction ", axis, " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
      }
      // The radius grows with the larger of the two scales across the axis, the height with the
      // scale along it.
      float radial = axis == 0   ? std::max(s.y, s.z)
                     : axis == 1 ? std::max(s.x, s.z)
                                 : std::max(s.x, s.y);
      float r = usableSize(p[0], 0.5f, c, "capsule radius") * radial;
      float h = usableSize(p[1], 2, c, "capsule height") * s[axis];
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives a cylinder of
      // 1. With radius 1.5 the result would be -1, so it is held at 0 and a sphere remains.
      float cylinder = std::max(0.0f, h - 2 * r);
      if (axis == 0) rec.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 1) rec.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      if (axis == 2) rec.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case kMesh:
      // The cast holds because shapeKeyOf sets kMesh only for a MeshCollider.
      rec.shape = meshShape(rec, static_cast<const MeshCollider&>(c));
      break;
    default:
      logError(describeOwner(c), ": unknown collider type; it has no shape");
      break;
  }
}

}  // namespace sk
