// The touches of the last step, read from Bullet's contact manifolds: what a body hit and how
// hard. Reading them changes nothing in the simulation.
#include "platform/physics/world_impl.h"

namespace sk {

void PhysicsWorld::contacts(const Rigidbody& rb, std::vector<BodyContact>& out) const {
  out.clear();
  const BodyRecord* self = rb.record_;
  if (!self || !self->body) return;
  const btCollisionObject* me = self->body.get();
  btCollisionDispatcher& d = impl_->dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == me;
    if (!first && m->getBody1() != me) continue;
    const btCollisionObject* other = first ? m->getBody1() : m->getBody0();
    BodyContact c;
    float strongest = 0;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      c.impulse += p.getAppliedImpulse();
      if (p.getAppliedImpulse() < strongest) continue;
      strongest = p.getAppliedImpulse();
      c.point = toVec(first ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
      // Bullet's normal points from B to A: turn it to point at this body.
      c.normal = toVec(first ? p.m_normalWorldOnB : -p.m_normalWorldOnB);
    }
    if (c.impulse <= 0) continue;
    if (BodyRecord* b = PhysicsWorldImpl::bodyOf(other)) c.rigidbody = b->rb;
    c.collider = impl_->colliderOf(other, -1);
    out.push_back(c);
  }
}

}  // namespace sk
