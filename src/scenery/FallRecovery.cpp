/*
 * Every fixed step visits the scene's non-kinematic bodies and either puts back one below
 * fallHeight or, if it hardly moves up or down, notes its place and heading for later. The notes
 * live in watches_, one entry per body, made on first sight.
 */
#include "scenery/FallRecovery.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace game {

void FallRecovery::describe(sk::ComponentBuilder<FallRecovery>& b) {
  b.field("fallHeight", &FallRecovery::fallHeight)
      .field("levelSpeed", &FallRecovery::levelSpeed)
      .field("lift", &FallRecovery::lift);
}

namespace {

float headingOf(const sk::Transform& t) {
  const sk::Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * sk::kRadToDeg;
}

}  // namespace

// Drops entries of destroyed bodies first. The reference returned holds only until the next call,
// which may move the entries.
FallRecovery::Watch& FallRecovery::watchOf(sk::Rigidbody& body) {
  std::erase_if(watches_, [](const Watch& w) { return !w.body.get(); });
  for (Watch& w : watches_)
    if (w.body.get() == &body) return w;
  // First seen: where it was placed is its place until it goes level somewhere else.
  const sk::Transform& t = body.gameObject().transform();
  return watches_.emplace_back(Watch{&body, t.position(), headingOf(t)});
}

void FallRecovery::onFixedUpdate() {
  for (sk::Rigidbody* body : scene().findObjectsOfType<sk::Rigidbody>()) {
    if (body->isKinematic) continue;
    Watch& w = watchOf(*body);
    const sk::Transform& t = body->gameObject().transform();
    const sk::Vec3 p = t.position();
    if (p.y < fallHeight) {
      putBack(*body, w);
      continue;
    }
    // The 2 m keep a noted place clear of the limit: with fallHeight at -15, only places above -13
    // count.
    if (std::abs(body->velocity().y) < levelSpeed && p.y > fallHeight + 2) {
      w.place = p;
      w.heading = headingOf(t);
    }
  }
}

void FallRecovery::putBack(sk::Rigidbody& body, const Watch& w) {
  body.gameObject().transform().setPositionAndRotation(w.place + sk::Vec3(0, lift, 0),
                                                       sk::fromEuler({0, w.heading, 0}));
  body.setVelocity(sk::Vec3(0));
  body.setAngularVelocity(sk::Vec3(0));
  ++recoveries_;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::FallRecovery)
