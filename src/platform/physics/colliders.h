// Collision shapes. Colliders on an object with a rigid body, or on its children, make one
// compound body; a collider with no rigid body above it is static. A trigger takes part in no
// collision and reports the colliders that enter it.
#pragma once

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/core/registry.h"

namespace sk {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // local offset of the shape

  ~Collider() override;

  // The rigid body this collider moves with, or nullptr when it is static.
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  template <class T>
  static void describeCollider(ComponentBuilder<T>& b) {
    b.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
  }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // full edge lengths, m
  static void describe(ComponentBuilder<BoxCollider>& b);
  static constexpr const char* kTypeName = "BoxCollider";
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void describe(ComponentBuilder<SphereCollider>& b);
  static constexpr const char* kTypeName = "SphereCollider";
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // axis: 0 x, 1 y, 2 z
  static void describe(ComponentBuilder<CapsuleCollider>& b);
  static constexpr const char* kTypeName = "CapsuleCollider";
};

// A triangle mesh: static ground (roads, terrain). On a rigid body it collides as the convex
// hull of its vertices.
class MeshCollider : public Collider {
 public:
  AssetRef<MeshData> mesh;
  void setMesh(std::shared_ptr<MeshData> m) { mesh = AssetRef<MeshData>(std::move(m)); }
  static void describe(ComponentBuilder<MeshCollider>& b);
  static constexpr const char* kTypeName = "MeshCollider";
};

}  // namespace sk
