// Trigger entries: after each step every trigger looks for the colliders it overlaps; a pair that
// did not overlap in the step before is reported once to both sides.
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/world_impl.h"

namespace sk {
namespace {

uint64_t keyOf(const Object& o) {
  return (static_cast<uint64_t>(o.handle().index) << 32) | o.handle().generation;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const btCollisionObject* skip = nullptr;  // the trigger's own body
  std::vector<std::pair<const btCollisionObject*, int>> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == skip) return false;
    return ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    bool selfIsA = a->getCollisionObject() == self;
    const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
    int child = selfIsA ? indexB : indexA;
    for (auto& f : found)
      if (f.first == other && f.second == child) return 0;
    found.emplace_back(other, child);
    return 0;
  }
};

}  // namespace

void PhysicsWorldImpl::dispatchTriggers() {
  struct Entry {
    Ref<Collider> trigger, other;
  };
  std::set<std::pair<uint64_t, uint64_t>> now;
  std::vector<Entry> entries;
  for (auto& c : colliders) {
    if (!c->trigger || !c->object) continue;
    placeOwnObject(*c, false);
    OverlapCallback cb;
    cb.self = c->object.get();
    cb.skip = c->owner ? c->owner->body.get() : nullptr;
    cb.m_collisionFilterGroup = kGroupDynamic;
    // Two static colliders never move into each other, so a static trigger only looks at bodies:
    // that keeps the road and terrain meshes out of its narrow phase.
    cb.m_collisionFilterMask =
        c->owner ? kMaskAll & ~kGroupTrigger : kGroupDynamic | kGroupKinematic;
    dynamics.contactTest(c->object.get(), cb);
    for (auto& [obj, child] : cb.found) {
      Collider* other = colliderOf(obj, child);
      if (!other) continue;
      if (!c->owner && !bodyOf(obj)) continue;
      auto key = std::make_pair(keyOf(*c->collider), keyOf(*other));
      if (!now.insert(key).second) continue;
      if (!overlaps.count(key))
        entries.push_back({Ref<Collider>(c->collider), Ref<Collider>(other)});
    }
  }
  overlaps.swap(now);

  // Handlers may disable or destroy colliders; everything below goes through checked handles.
  Scene& scene = world.scene();
  auto send = [&](const Ref<Collider>& to, const Ref<Collider>& other) {
    Collider* receiver = to.get();
    Collider* o = other.get();
    if (!receiver || !o) return;
    GameObject& obj = receiver->gameObject();
    Rigidbody* rb = receiver->attachedRigidbody();
    Ref<GameObject> bodyObj(rb ? &rb->gameObject() : nullptr);
    scene.dispatchTriggerEnter(obj, *o);
    GameObject* bo = bodyObj.get();
    if (bo && bo != &obj && (o = other.get())) scene.dispatchTriggerEnter(*bo, *o);
  };
  for (auto& e : entries) {
    send(e.trigger, e.other);
    send(e.other, e.trigger);
  }
}

}  // namespace sk
