// Engine sound of a car: looping recordings whose pitch follows the engine speed; in four-channel
// mode they cross-fade by engine speed and throttle. The sources exist only while the main
// camera is within range.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class controller;
class inputManager;
class AIcontroller;

enum class EngineAudioOptions { Simple = 0, FourChannel = 1 };
SK_ENUM_NAMES(EngineAudioOptions, "Simple", "FourChannel")

class audio : public sk::Component {
 public:
  EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
  sk::AssetRef<sk::AudioClip> lowAccelClip;
  sk::AssetRef<sk::AudioClip> lowDecelClip;
  sk::AssetRef<sk::AudioClip> highAccelClip;
  sk::AssetRef<sk::AudioClip> highDecelClip;
  float pitchMultiplier = 1;
  float lowPitchMin = 1;
  float lowPitchMax = 6;
  float highPitchMultiplier = 0.25f;
  float maxRolloffDistance = 500;
  float dopplerLevel = 1;
  bool useDoppler = true;
  sk::Ref<controller> m_CarController;
  sk::Ref<inputManager> InputManager;

  void onFixedUpdate() override;

  static float ULerp(float from, float to, float value) { return (1 - value) * from + value * to; }

  bool soundStarted() const { return m_StartedSound; }
  sk::AudioSource* lowAccel() const { return m_LowAccel.get(); }
  sk::AudioSource* lowDecel() const { return m_LowDecel.get(); }
  sk::AudioSource* highAccel() const { return m_HighAccel.get(); }
  sk::AudioSource* highDecel() const { return m_HighDecel.get(); }

  static void describe(sk::ComponentBuilder<audio>& b);

 private:
  void StartSound();
  void StopSound();
  sk::AudioSource* SetUpEngineAudioSource(const sk::AssetRef<sk::AudioClip>& clip);

  sk::Ref<sk::AudioSource> m_LowAccel;
  sk::Ref<sk::AudioSource> m_LowDecel;
  sk::Ref<sk::AudioSource> m_HighAccel;
  sk::Ref<sk::AudioSource> m_HighDecel;
  bool m_StartedSound = false;
  sk::Ref<AIcontroller> aicontroler;
};

}  // namespace game
