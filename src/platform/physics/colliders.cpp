/*
 * Registers colliders with the scene's PhysicsWorld while they are enabled, and describes their
 * fields for the component registry. The world sets world_ and record_ in add and clears both in
 * remove or on its own destruction, so a null world_ means not registered.
 */
#include "platform/physics/colliders.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace sk {

Collider::~Collider() {
  // Already null after onDisable, or when the world was destroyed first.
  if (world_) world_->remove(*this);
}

void Collider::onEnable() {
  scene().system<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
  if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // PhysicsWorld::add assigns no owner, so a collider that was just enabled gets its answer from
  // nearestBody instead.
  if (record_ && record_->owner) return record_->owner->rb;
  if (world_) {
    BodyRecord* b = world_->impl().nearestBody(*this);
    return b ? b->rb : nullptr;
  }
  return nullptr;
}

void BoxCollider::describe(ComponentBuilder<BoxCollider>& b) {
  describeCollider(b);
  b.field("size", &BoxCollider::size);
}

void SphereCollider::describe(ComponentBuilder<SphereCollider>& b) {
  describeCollider(b);
  b.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(ComponentBuilder<CapsuleCollider>& b) {
  describeCollider(b);
  b.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::describe(ComponentBuilder<MeshCollider>& b) {
  describeCollider(b);
  b.field("mesh", &MeshCollider::mesh);
}

SK_REGISTER_COMPONENT(BoxCollider)
SK_REGISTER_COMPONENT(SphereCollider)
SK_REGISTER_COMPONENT(CapsuleCollider)
SK_REGISTER_COMPONENT(MeshCollider)

}  // namespace sk
