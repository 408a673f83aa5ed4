#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/world_impl.h"

namespace sk {
namespace {

// The broadphase pairs leaves by their stretched tree volumes; a pair whose own bounds (which
// already hold the contact margin) are apart cannot touch, so its narrow phase is skipped and
// its old contact points dropped, as the narrow phase itself would drop them.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  const btBroadphaseProxy* a = pair.m_pProxy0;
  const btBroadphaseProxy* b = pair.m_pProxy1;
  if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
    if (pair.m_algorithm) {
      btManifoldArray manifolds;
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& w) : world(w) {
  dynamics.setGravity(toBt(gravity));
  dispatcher.setNearCallback(nearCallback);
  // Static objects only move when we move them (and then update their bounds ourselves).
  dynamics.setForceUpdateAllAabbs(false);
  // A moving leaf of the broadphase's tree stretches ahead of its motion by its own half size, so
  // that a car at speed reinserts it (and looks for new pairs) every few steps, not every step;
  // the near callback keeps the pairs that only the stretch made out of the narrow phase.
  broadphase.setVelocityPrediction(1);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& c : colliders) {
    if (c->object) dynamics.removeCollisionObject(c->object.get());
    c->collider->world_ = nullptr;
    c->collider->record_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    b->rb->world_ = nullptr;
    b->rb->record_ = nullptr;
  }
  for (auto& w : wheels) {
    w->wheel->world_ = nullptr;
    w->wheel->record_ = nullptr;
  }
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene), impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
  if (!isFinite(g)) {
    logError("physics world: gravity is not a finite vector; ignored");
    return;
  }
  impl_->gravity = g;
  impl_->dynamics.setGravity(toBt(g));
  for (auto& b : impl_->bodies)
    if (b->gravity && !b->kinematic) {
      b->body->setGravity(toBt(g));
      b->body->activate(true);
    }
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}
size_t PhysicsWorld::wheelCount() const {
  return impl_->wheels.size();
}

// ---- registration ----

void PhysicsWorld::add(Rigidbody& rb) {
  if (rb.record_) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = &rb;
  Transform& t = rb.transform();
  rec->pos = t.position();
  rec->rot = t.rotation();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &impl_->emptyShape);
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(static_cast<PhysicsOwner*>(rec.get()));
  rec->body->setSleepingThresholds(0.05f, 0.05f);
  rec->body->setLinearVelocity(toBt(rb.velocity_));
  rec->body->setAngularVelocity(toBt(rb.angularVelocity_));
  rb.world_ = this;
  rb.record_ = rec.get();
  impl_->bodies.push_back(std::move(rec));
  impl_->syncBodyConfig(*impl_->bodies.back());
  impl_->topologyDirty = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (rec) {
    rb.velocity_ = toVec(rec->body->getLinearVelocity());
    rb.angularVelocity_ = toVec(rec->body->getAngularVelocity());
    for (auto& c : impl_->colliders)
      if (c->owner == rec) impl_->detach(*c);
    for (auto& w : impl_->wheels)
      if (w->owner == rec) w->owner = nullptr;
    impl_->removeFromWorld(*rec);
    std::erase_if(impl_->bodies,
                  [&](const std::unique_ptr<BodyRecord>& b) { return b.get() == rec; });
    impl_->topologyDirty = true;
  }
  rb.world_ = nullptr;
  rb.record_ = nullptr;
}

void PhysicsWorld::add(Collider& c) {
  if (c.record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  c.world_ = this;
  c.record_ = rec.get();
  impl_->colliders.push_back(std::move(rec));
  impl_->topologyDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (rec) {
    impl_->detach(*rec);
    std::erase_if(impl_->colliders,
                  [&](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
  }
  c.world_ = nullptr;
  c.record_ = nullptr;
}

void PhysicsWorld::add(WheelCollider& w) {
  if (w.record_) return;
  auto rec = std::make_unique<WheelRecord>();
  rec->wheel = &w;
  w.world_ = this;
  w.record_ = rec.get();
  impl_->wheels.push_back(std::move(rec));
  impl_->topologyDirty = true;
}

void PhysicsWorld::remove(WheelCollider& w) {
  WheelRecord* rec = w.record_;
  if (rec) {
    if (rec->owner) std::erase(rec->owner->wheels, rec);
    std::erase_if(impl_->wheels,
                  [&](const std::unique_ptr<WheelRecord>& r) { return r.get() == rec; });
  }
  w.world_ = nullptr;
  w.record_ = nullptr;
}

void PhysicsWorld::beforeDestroy(GameObject& obj) {
  // Components are normally gone from the world after their disable; this catches the rest.
  for (auto& c : obj.components()) {
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->world_ == this) remove(*rb);
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->world_ == this) remove(*col);
    if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && w->world_ == this) remove(*w);
  }
}

// ---- the step ----

void PhysicsWorld::physicsStep(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  PhysicsWorldImpl& w = *impl_;
  w.syncColliders();
  w.flush();
  for (auto& b : w.bodies) {
    w.syncBodyConfig(*b);
    w.syncBodyPose(*b, dt);
  }
  w.flush();
  for (auto& b : w.bodies) w.applyDragAndForces(*b, dt);
  if (!w.wheels.empty()) w.moving.rebuild(w.broadphase);
  w.stepAllWheels(dt);
  w.dynamics.stepSimulation(dt, 0, dt);
  for (auto& b : w.bodies) w.writeBack(*b);
  w.dispatchTriggers();
}

}  // namespace sk
