// Keeping Bullet in step with the components: who owns which collider, shapes, mass, the
// kinematic flag, poses moved by hand, drag and forces, and poses written back.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/input_guard.h"
#include "platform/physics/world_impl.h"

namespace sk {

// Carries colliders and rigid bodies from the components into Bullet, and simulated poses back.
// The sync methods compare components with the values last used; cheap changes such as a moved
// pose go straight in, while costly ones set dirty flags that flush works off. flush settles
// ownership before it rebuilds bodies, because detach and attach mark bodies dirty. The solid
// colliders of a body become children of one compound shape, while triggers and colliders without
// a body get a collision object of their own. writeBack remembers the pose it wrote, so that
// syncBodyPose can tell a move by hand from a simulated one.
bool relativePose(const Transform& child, const Transform& ancestor, Vec3& pos, Quat& rot) {
  pos = Vec3(0);
  rot = identityQuat();
  const Transform* t = &child;
  for (; t && t != &ancestor; t = t->parent()) {
    // Each step lifts the pose from this transform's space into its parent's: scale first, then
    // rotation, then position.
    pos = t->localPosition() + t->localRotation() * (t->localScale() * pos);
    rot = t->localRotation() * rot;
  }
  // The ancestor is not above the child; pos and rot then hold the pose in the root's space.
  if (!t) return false;
  // The walk stops below the ancestor, so its scale is still missing. A child at local x = 1 under
  // an ancestor scaled by 2 ends up at x = 2, in world units but along the ancestor's axes.
  if (&child != &ancestor) pos *= ancestor.lossyScale();
  return true;
}

// The user pointer holds a PhysicsOwner, and its kind must be checked before the cast, since
// colliders with their own object store one too. Gives null for those.
BodyRecord* PhysicsWorldImpl::bodyOf(const btCollisionObject* o) {
  auto* p = o ? static_cast<PhysicsOwner*>(o->getUserPointer()) : nullptr;
  return p && p->kind == PhysicsOwner::Kind::Body ? static_cast<BodyRecord*>(p) : nullptr;
}

Collider* PhysicsWorldImpl::colliderOf(const btCollisionObject* o, int child) const {
  auto* p = o ? static_cast<PhysicsOwner*>(o->getUserPointer()) : nullptr;
  if (!p) return nullptr;
  if (p->kind == PhysicsOwner::Kind::Collider) return static_cast<ColliderRecord*>(p)->collider;
  auto* b = static_cast<BodyRecord*>(p);
  if (b->solids.empty()) return nullptr;
  // A body's hit without a usable child index is credited to its first solid.
  if (child < 0 || child >= static_cast<int>(b->solids.size())) child = 0;
  return b->solids[child]->collider;
}

// The search starts on the component's own object and goes up, passing over bodies that have no
// record or belong to another world.
BodyRecord* PhysicsWorldImpl::nearestBody(const Component& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
          rb && rb->record_ && rb->world_ == &world)
        return rb->record_;
  return nullptr;
}

// ---- topology ----

void PhysicsWorldImpl::detach(ColliderRecord& c) {
  if (c.object) {
    dynamics.removeCollisionObject(c.object.get());
    c.object.reset();
  }
  // Reads the trigger state the collider was attached with, so it must run before attach stores
  // the new one. Only solids are part of the body's compound.
  if (c.owner && !c.trigger) c.owner->shapeDirty = true;
  c.owner = nullptr;
  c.placed = false;
}

void PhysicsWorldImpl::attach(ColliderRecord& c, BodyRecord* owner) {
  const Collider& col = *c.collider;
  c.owner = owner;
  c.trigger = col.isTrigger;
  c.placed = true;
  bool onBody = owner && !c.trigger;
  // The shape is kept when nothing it was built from has changed, so a mere change of owner need
  // not build it again.
  if (!c.built || c.key.onBody != onBody || !(shapeKeyOf(col, onBody) == c.key)) {
    c.key.onBody = onBody;
    buildShape(c, graveyard);
    c.built = true;
  }
  // A solid on a body has no object of its own; the rebuild in flush puts its shape into the
  // compound.
  if (onBody) {
    owner->shapeDirty = true;
    return;
  }
  if (!c.shape) return;
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setUserPointer(static_cast<PhysicsOwner*>(&c));
  // Asleep, as Bullet keeps its own static bodies: the step stops refreshing its bounds and the
  // broadphase moves it to its fixed tree. placeOwnObject updates the bounds when it moves.
  c.object->setActivationState(ISLAND_SLEEPING);
  // Forced, because the stored pose may equal the current one while the new object has not been
  // placed yet.
  placeOwnObject(c, true);
  if (c.trigger) {
    c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                btCollisionObject::CF_STATIC_OBJECT);
    // With a mask of 0 the step makes no pairs for a trigger; dispatchTriggers finds its overlaps
    // by asking.
    dynamics.addCollisionObject(c.object.get(), kGroupTrigger, 0);
  } else {
    c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                btCollisionObject::CF_STATIC_OBJECT);
    dynamics.addCollisionObject(c.object.get(), kGroupStatic, kGroupDynamic);
  }
}

void PhysicsWorldImpl::placeOwnObject(ColliderRecord& c, bool force) {
  const Transform& t = c.collider->transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  if (!force && p == c.pos && q == c.rot) return;
  c.pos = p;
  c.rot = q;
  if (!c.object) return;
  if (!isFinite(p) || !isFinite(q)) {
    reportNonFinite(*c.collider, "pose");
    return;
  }
  // The shape is centred on its object, so the collider's centre is scaled and rotated into the
  // position: centre (0, 1, 0) at scale 2, unrotated at x = 5, gives (5, 2, 0).
  Vec3 centre = p + q * (c.collider->center * c.key.scale);
  c.object->setWorldTransform(toBt(centre, q));
  // There is no handle yet when attach calls this before adding the object; adding it works out
  // the bounds.
  if (c.object->getBroadphaseHandle()) dynamics.updateSingleAabb(c.object.get());
}

void PhysicsWorldImpl::resolveTopology() {
  topologyDirty = false;
  for (auto& c : colliders) {
    BodyRecord* owner = nearestBody(*c->collider);
    // Colliders whose owner and trigger state still match are left alone, so their bodies are not
    // rebuilt for nothing.
    if (!c->placed || owner != c->owner || c->collider->isTrigger != c->trigger) {
      detach(*c);
      attach(*c, owner);
    }
  }
  // All the lists are emptied before any wheel is assigned, so a wheel that changed bodies does
  // not stay with the old one.
  for (auto& b : bodies) b->wheels.clear();
  for (auto& w : wheels) {
    w->owner = nearestBody(*w->wheel);
    if (w->owner) w->owner->wheels.push_back(w.get());
  }
}

void PhysicsWorldImpl::syncColliders() {
  for (auto& c : colliders) {
    const Collider& col = *c->collider;
    if (!c->placed || col.isTrigger != c->trigger) {
      // Only noted here; the next flush detaches and attaches the collider.
      topologyDirty = true;
      continue;
    }
    // A collider on the body's own object cannot change owner without the world hearing.
    bool onOwnObject = c->owner && &c->owner->rb->gameObject() == &col.gameObject();
    if (!onOwnObject && nearestBody(col) != c->owner) {
      topologyDirty = true;
      continue;
    }
    bool onBody = c->owner && !c->trigger;
    if (!(shapeKeyOf(col, onBody) == c->key)) {
      BodyRecord* owner = c->owner;
      // The object goes before its shape is replaced, so it does not point at the old one. attach
      // then finds the key matching and does not build again.
      detach(*c);
      buildShape(*c, graveyard);
      attach(*c, owner);
      continue;
    }
    if (onBody) {
      Vec3 p;
      Quat q;
      relativePose(col.transform(), c->owner->rb->transform(), p, q);
      // The stored pose is the one rebuildBody placed the child at, so any difference means the
      // compound is out of date.
      if (p != c->pos || q != c->rot) c->owner->shapeDirty = true;
    } else {
      placeOwnObject(*c, false);
    }
  }
}

void PhysicsWorldImpl::flush() {
  if (topologyDirty) resolveTopology();
  for (auto& b : bodies)
    if (b->shapeDirty) rebuildBody(*b);
  // Cleared last: until the rebuilds above, compounds may still hold plain pointers to shapes that
  // were replaced.
  graveyard.clear();
}

// ---- bodies ----

void PhysicsWorldImpl::addToWorld(BodyRecord& b) {
  if (b.inWorld) return;
  if (b.kinematic)
    dynamics.addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic);
  else
    dynamics.addRigidBody(b.body.get(), kGroupDynamic, kMaskAll & ~kGroupTrigger);
  b.inWorld = true;
}

void PhysicsWorldImpl::removeFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorldImpl::rebuildBody(BodyRecord& b) {
  b.shapeDirty = false;
  btRigidBody& body = *b.body;
  Rigidbody& rb = *b.rb;
  // Read before the flags change below, to recognize a body that has just been released.
  bool wasKinematic = body.isKinematicObject();
  // Bullet sorts bodies by group, mask and whether they are static when they are added, so the
  // body leaves the world for the changes and is added again at the end.
  removeFromWorld(b);

  b.solids.clear();
  for (auto& c : colliders)
    if (c->owner == &b && !c->trigger && c->shape) b.solids.push_back(c.get());
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
  for (ColliderRecord* c : b.solids) {
    relativePose(c->collider->transform(), rb.transform(), c->pos, c->rot);
    // Bullet puts a body's origin at its centre of mass, so children are shifted back by it: a
    // collider at y = 1 with a centre of mass at y = 0.25 goes to y = 0.75.
    Vec3 local = c->pos + c->rot * (c->collider->center * c->key.scale) - b.com;
    compound->addChildShape(toBt(local, c->rot), c->shape.get());
  }
  body.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                          : compound.get());
  // The old compound is freed here, after the body has been pointed at the new shape.
  b.compound = std::move(compound);

  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags);
    float m = b.usedMass;
    btVector3 inertia(m / 6, m / 6, m / 6);  // a 1 m cube when there is no shape
    if (!b.solids.empty()) b.compound->calculateLocalInertia(m, inertia);
    // An axis with hardly any inertia would spin up without limit, so it falls back to the cube's
    // value: for 1200 kg, anything not above 0.0012 becomes 200.
    for (int i = 0; i < 3; ++i)
      if (!(inertia[i] > 1e-6f * m) || !std::isfinite(inertia[i])) inertia[i] = m / 6;
    b.localInertia = inertia;
    body.setMassProps(m, inertia);
    if (wasKinematic) {
      // Released: it starts from rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  int rflags = body.getFlags();
  if (b.gravity) {
    // World gravity is set when addToWorld adds the body again, which needs the mass and this flag
    // to be in place.
    body.setFlags(rflags & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body.setFlags(rflags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  btTransform t = toBt(b.pos, b.rot) * btTransform(btQuaternion::getIdentity(), toBt(b.com));
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  // The world inertia depends on the rotation, so this follows the new transform.
  body.updateInertiaTensor();
  body.clearForces();
  addToWorld(b);
}

namespace {
// NaN counts as equal to NaN; otherwise a NaN mass would be logged and the body rebuilt at every
// sync.
bool sameFloat(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}
}  // namespace

void PhysicsWorldImpl::syncBodyConfig(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  bool changed = false;
  if (!b.configured || !sameFloat(rb.mass, b.mass)) {
    b.mass = rb.mass;
    // The raw value is kept for the comparison and usedMass goes to Bullet, so a bad mass is
    // reported once and not again until it changes.
    b.usedMass = rb.mass;
    if (!(std::isfinite(rb.mass) && rb.mass > 0)) {
      logError(describeOwner(rb), ": mass ", rb.mass, " is not a positive number; using 1 kg");
      b.usedMass = 1;
    }
    changed = true;
  }
  if (!b.configured || rb.isKinematic != b.kinematic || rb.useGravity != b.gravity) {
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    changed = true;
  }
  if (!b.configured || rb.centerOfMass_ != b.com) {
    b.com = rb.centerOfMass_;
    changed = true;
  }
  b.configured = true;
  if (changed) b.shapeDirty = true;
}

void PhysicsWorldImpl::syncBodyPose(BodyRecord& b, float dt) {
  (void)dt;
  Transform& t = b.rb->transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  if (p == b.pos && q == b.rot) return;
  if (!isFinite(p) || !isFinite(q)) {
    reportNonFinite(*b.rb, "pose of the transform");
    // The transform goes back to the last pose that was accepted, so the bad values do not reach
    // Bullet.
    t.setPositionAndRotation(b.pos, b.rot);
    return;
  }
  b.pos = p;
  b.rot = q;
  btTransform bt = toBt(p, q) * btTransform(btQuaternion::getIdentity(), toBt(b.com));
  // Bullet turns a kinematic body's move into its velocity for the contacts of this step.
  b.body->setWorldTransform(bt);
  if (!b.kinematic) {
    // A body moved by hand jumps: the interpolation pose follows at once, and the body wakes to
    // react to its new surroundings.
    b.body->setInterpolationWorldTransform(bt);
    b.body->activate(true);
  }
  if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
}

void PhysicsWorldImpl::applyDragAndForces(BodyRecord& b, float dt) {
  Rigidbody& rb = *b.rb;
  Vec3 f = rb.force_, tq = rb.torque_;
  // Emptied for kinematic bodies too, so forces do not pile up and strike when the body is
  // released.
  rb.force_ = rb.torque_ = Vec3(0);
  if (b.kinematic) return;
  btRigidBody& body = *b.body;
  if (f != Vec3(0) || tq != Vec3(0)) {
    body.activate(true);  // a sleeping body never swallows a force
    body.applyCentralForce(toBt(f));
    body.applyTorque(toBt(tq));
  }
  if (!body.isActive()) return;
  auto usable = [&](float d, const char* what) {
    if (!std::isfinite(d)) {
      reportNonFinite(rb, what);
      return 0.0f;
    }
    // Negative drag counts as none, so it cannot speed a body up.
    return std::max(0.0f, d);
  };
  float drag = usable(rb.drag, "drag");
  float angularDrag = usable(rb.angularDrag, "angular drag");
  // The implicit form slows a body without ever turning it round, however large the drag: drag 5
  // with a step of 0.02 s leaves 1 / 1.1, about 91 percent of the speed.
  if (drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1 / (1 + drag * dt)));
  if (angularDrag > 0)
    body.setAngularVelocity(body.getAngularVelocity() * (1 / (1 + angularDrag * dt)));
}

void PhysicsWorldImpl::writeBack(BodyRecord& b) {
  btRigidBody& body = *b.body;
  // Kinematic bodies are led by their transforms, and sleeping ones have not moved.
  if (b.kinematic || !body.isActive()) return;
  const btTransform& t = body.getWorldTransform();
  Quat q = toQuat(t.getRotation());
  // Undoes the shift by the centre of mass to get from Bullet's origin to the transform's
  // position.
  Vec3 p = toVec(t.getOrigin()) - q * b.com;
  if (!isFinite(p) || !isFinite(q)) {
    logError(describeOwner(*b.rb), ": the simulation lost the body (not finite); put back at rest");
    btTransform back = toBt(b.pos, b.rot) * btTransform(btQuaternion::getIdentity(), toBt(b.com));
    body.setWorldTransform(back);
    body.setInterpolationWorldTransform(back);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    return;
  }
  Transform& tr = b.rb->transform();
  tr.setPositionAndRotation(p, q);
  // Read back instead of taking p and q: going through the parent's space may round them, and
  // syncBodyPose compares exactly, so it would take the difference for a move by hand.
  b.pos = tr.position();
  b.rot = tr.rotation();
}

}  // namespace sk
