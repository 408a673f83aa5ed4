// Effects of the player's car: tyre smoke while the rear wheels slip, tyre marks and the skid
// sound under the handbrake, brake lights, and nitrous flames. Every effect has a latch so that
// a start or stop reaches the particles, trails, sound or material only on a change.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "platform/vfx/particle_system.h"
#include "platform/vfx/trail_renderer.h"

namespace game {

class controller;
class inputManager;

class carEffects : public sk::Component {
 public:
  static constexpr sk::Color kLightsOn{5, 0, 0, 5};
  static constexpr sk::Color kLightsOff{0.35f, 0.01f, 0.01f,
                                        1};  // a dim glow: tail lights read red

  sk::AssetRef<sk::Material> brakeLights;
  sk::Ref<sk::AudioSource> skidClip;
  std::vector<sk::Ref<sk::TrailRenderer>> tireMarks;
  std::vector<sk::Ref<sk::ParticleSystem>> smoke;
  std::vector<sk::Ref<sk::ParticleSystem>> nitrusSmoke;

  void onStart() override;
  void onFixedUpdate() override;

  void startSmoke();
  void stopSmoke();
  void startNitrusEmitter();
  void stopNitrusEmitter();

  bool smokeOn() const { return smokeFlag; }
  bool lightsOn() const { return lightsFlag; }
  bool tireMarksOn() const { return tireMarksFlag; }

  static void describe(sk::ComponentBuilder<carEffects>& b) {
    b.field("brakeLights", &carEffects::brakeLights)
        .field("skidClip", &carEffects::skidClip)
        .field("tireMarks", &carEffects::tireMarks)
        .field("smoke", &carEffects::smoke)
        .field("nitrusSmoke", &carEffects::nitrusSmoke)
        .op("startSmoke", &carEffects::startSmoke)
        .op("stopSmoke", &carEffects::stopSmoke)
        .op("startNitrusEmitter", &carEffects::startNitrusEmitter)
        .op("stopNitrusEmitter", &carEffects::stopNitrusEmitter);
  }

 private:
  void chectDrift();
  void activateSmoke();
  void activateLights();
  void turnLightsOn();
  void turnLightsOff();
  void startEmitter();
  void stopEmitter();
  float smokeRate(int perKph) const;

  sk::Ref<controller> controller_;
  sk::Ref<inputManager> IM;
  bool smokeFlag = false;
  bool lightsFlag = false;
  bool tireMarksFlag = false;
};

}  // namespace game
