// The sounds of a race car besides its engine: the tyres squealing as they slide, the nitrous'
// rush, the gear box's knock at each shift and the blows against walls and other cars. Plays
// through sources of its own on a child object "sounds" (the engine sound removes every
// source on the car's own object when the camera leaves it). Reads the car and the physics,
// never writes them, and draws its variations from its own random numbers.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"

namespace game {

class controller;

class carSounds : public sk::Component {
 public:
  sk::AssetRef<sk::AudioClip> squealClip;
  sk::AssetRef<sk::AudioClip> nitrousClip;
  sk::AssetRef<sk::AudioClip> shiftClip;
  sk::AssetRef<sk::AudioClip> wallClip;
  sk::AssetRef<sk::AudioClip> carClip;
  float squealFromSlip = 0.28f;    // slip ratio where the squeal begins (a hard corner)
  float squealFullSlip = 0.6f;     // slip ratio of the loudest squeal
  float squealMinSpeed = 2;        // m/s: a car creeping along does not squeal
  float impactMinSpeed = 1.2f;     // m/s of speed change in one step: the softest knock heard
  float impactFullSpeed = 10;      // m/s of speed change: the loudest blow
  float impactGapSeconds = 0.15f;  // s between two blows of one car
  float maxDistance = 150;         // m: silent from here
  float volume = 1;                // 0..1, of all these sounds
  // Shift and nitrous are the driver's own sounds: the player's car only.
  bool driverSounds = false;

  void onStart() override;
  void onUpdate() override;
  void onFixedUpdate() override;
  void onDestroy() override;

  // Read-outs for tests.
  // How loud the squeal and the nitrous are (0..1, before volume).
  float squealLevel() const { return squealLevel_; }
  float nitrousLevel() const { return nitrousLevel_; }
  int shiftsPlayed() const { return shifts_; }
  int impactsPlayed() const { return impacts_; }
  // The strength (0..1) and kind of the last blow.
  float lastImpactStrength() const { return lastStrength_; }
  bool lastImpactWasCar() const { return lastWasCar_; }

  static void describe(sk::ComponentBuilder<carSounds>& b);

 private:
  sk::AudioSource* makeSource(const sk::AssetRef<sk::AudioClip>& clip, bool loop);
  void loadDefaults();
  void tyres();
  void nitrousRush(float dt);
  void blows();
  void playBlow(float speedChange, bool againstCar);
  void keepLoop(sk::AudioSource& s, float level, float& silentFor, float dt);

  sk::Ref<controller> car_;
  sk::Ref<sk::Rigidbody> body_;
  sk::Ref<sk::GameObject> holder_;
  sk::Ref<sk::AudioSource> squeal_, nitrous_, shift_;
  sk::Ref<sk::AudioSource> blow_[2];
  int nextBlow_ = 0;
  int lastGear_ = -1;  // -1 until the first frame
  float squealLevel_ = 0, nitrousLevel_ = 0;
  float squealSilent_ = 0, nitrousSilent_ = 0;  // s
  bool lastReverse_ = false;
  float sinceBlow_ = 1e9f;
  std::vector<sk::BodyContact> contacts_;
  std::vector<sk::Rigidbody*> touching_;  // bodies or walls (nullptr) touched in the last step
  bool touchedStatic_ = false;
  sk::Random random_{0xCA25'0D5Eull};
  int shifts_ = 0, impacts_ = 0;
  float lastStrength_ = 0;
  bool lastWasCar_ = false;
};

}  // namespace game
