/*
 * Runs one emitter as a component: each frame onUpdate hands the frame time to simulate, which
 * ages, moves and removes particles, then calls emit for the new ones that are due. Starting,
 * stopping and clearing can reach the children's systems too. Emitting and playing are separate
 * states: once emission ends, the system still counts as playing until its last particle is gone.
 * While enabled, it is listed in the scene's RenderWorld.
 */
#include "platform/vfx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/quality.h"
#include "platform/render/render_world.h"

namespace sk {
namespace {

// Xorshift step; the low 24 bits over 2^24 fit a float exactly, so the result is at least 0 and
// below 1. A state of 0 would stay 0 for good, hence the guard in onEnable.
float rand01(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s & 0xffffff) / float(0x1000000);
}

}  // namespace

void ParticleSystem::onEnable() {
  scene().system<RenderWorld>().particles.add(this);
  rng_ ^= handle().index * 2654435761u;
  if (!rng_) rng_ = 1;
  // Starts by itself on the first enable only; play(false) leaves the children to their own
  // playOnAwake.
  if (playOnAwake && !awoken_) {
    awoken_ = true;
    play(false);
  }
}

void ParticleSystem::onDisable() {
  if (auto* w = scene().findSystem<RenderWorld>()) w->particles.remove(this);
}

void ParticleSystem::onUpdate() {
  simulate(time().frameDeltaTime);
}

std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().getComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::play(bool withChildren) {
  for (ParticleSystem* p : family(withChildren)) {
    if (!p->playing_) p->cycleTime_ = 0;
    p->playing_ = true;
    p->emitting_ = true;
    if (p->burstCount > 0) p->emit(p->burstCount);
  }
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  for (ParticleSystem* p : family(withChildren)) {
    p->emitting_ = false;
    p->emitAccumulator_ = 0;
    if (clearParticles) p->particles_.clear();
    // Live particles keep the system playing; simulate ends that when the last one dies.
    p->playing_ = !p->particles_.empty();
  }
}

void ParticleSystem::clear(bool withChildren) {
  for (ParticleSystem* p : family(withChildren)) p->particles_.clear();
}

void ParticleSystem::emit(int n) {
  // The tighter of the two limits holds for this system alone. Once it is reached, the rest of n
  // is dropped, not queued.
  int cap = std::max(0, std::min(maxParticles, quality(engine()).particleBudget()));
  Mat4 m = transform().localToWorldMatrix();
  bool local = simulationSpace == ParticleSpace::Local;
  float cone = std::clamp(coneAngle, 0.0f, 180.0f) * kDegToRad;
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < cap; ++i) {
    // A direction inside the cone around +z, a start point on a disc of shapeRadius.
    float phi = rand01(rng_) * 6.2831853f;
    // Uniform in the cosine spreads directions evenly over the cone's cap: at 60 degrees cosT lies
    // between 0.5 and 1, at 180 the whole sphere is covered.
    float cosT = 1 - rand01(rng_) * (1 - std::cos(cone));
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    // The root spreads points evenly over the disc's area; without it they would crowd at the
    // centre. A draw of 0.25 gives half the radius.
    float r = std::sqrt(rand01(rng_)) * shapeRadius;
    float a = rand01(rng_) * 6.2831853f;
    Vec3 start(std::cos(a) * r, std::sin(a) * r, 0);
    Particle p;
    if (local) {
      p.position = start;
      p.velocity = dir * startSpeed;
    } else {
      p.position = Vec3(m * Vec4(start, 1));
      // With w = 0 the object's position does not enter the direction, and normalising removes its
      // scale, so startSpeed holds in world units.
      p.velocity = glm::normalize(Vec3(m * Vec4(dir, 0))) * startSpeed;
    }
    p.lifetime = std::max(0.001f, startLifetime);
    p.size = startSize;
    p.rotation = rand01(rng_) * 6.2831853f;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  // Age and move the live ones; the dead are swapped out without keeping order.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and i stays put, so it gets its own step next.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    // With drag 0.5 and dt 0.1 the factor is 0.95; the floor at 0 keeps a long step from reversing
    // the motion.
    if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting_) {
    cycleTime_ += dt;
    if (!looping && cycleTime_ > duration) {
      emitting_ = false;
    } else {
      // Carries the fraction between frames: at 10 per second and dt 0.25, 2.5 are due, 2 are
      // emitted and 0.5 is kept, so the next frame emits 3.
      emitAccumulator_ += std::max(0.0f, emissionRate) * dt;
      int n = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= static_cast<float>(n);
      if (n > 0) emit(n);
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::describe(ComponentBuilder<ParticleSystem>& b) {
  b.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSizeFactor", &ParticleSystem::endSizeFactor)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("burstCount", &ParticleSystem::burstCount)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("gravity", &ParticleSystem::gravity)
      .field("drag", &ParticleSystem::drag)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("material", &ParticleSystem::material)
      .op("play", &ParticleSystem::play)
      .op("stop", &ParticleSystem::stopEmitting)
      .op("clear", &ParticleSystem::clear);
}

SK_REGISTER_COMPONENT(ParticleSystem)

}  // namespace sk
