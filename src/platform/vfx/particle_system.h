// Particles: emitted at a rate over time from a cone along the object's forward axis, each with a
// lifetime, speed, size and a colour that fades over its life. Simulated every frame on game
// time; drawn as camera-facing quads with the system's material (default: soft additive puffs).
#pragma once

#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace sk {

enum class ParticleSpace { World, Local };
SK_ENUM_NAMES(ParticleSpace, "world", "local")

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  float rotation = 0;
};

class ParticleSystem : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";

  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 2;
  float startSpeed = 3;
  float startSize = 0.5f;
  float endSizeFactor = 2;  // size at the end of life relative to the start
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float emissionRate = 10;  // particles per second
  int burstCount = 0;       // emitted at once when played
  float coneAngle = 15;     // degrees around the forward axis
  float shapeRadius = 0.1f;
  float gravity = 0;  // metres per second squared, down
  float drag = 0;     // share of speed lost per second
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::World;
  AssetRef<Material> material;

  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

  void play(bool withChildren = true);
  // Stops emitting; live particles finish their lives unless clear.
  void stop(bool withChildren = true, bool clear = false);
  void clear(bool withChildren = true);
  void stopEmitting() { stop(true, false); }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  void setEmissionRate(float perSecond) { emissionRate = perSecond; }
  // Advances by dt seconds (onUpdate does this with the frame time).
  void simulate(float dt);

  const std::vector<Particle>& particles() const { return particles_; }
  static void describe(ComponentBuilder<ParticleSystem>& b);

 private:
  void emit(int n);
  std::vector<ParticleSystem*> family(bool withChildren);

  std::vector<Particle> particles_;
  float emitAccumulator_ = 0;
  float cycleTime_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool awoken_ = false;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace sk
