// A sound source on a scene object: plays a clip at the object's position. Sources are cheap to
// add and destroy at run time: they borrow a voice from the audio engine's pool while playing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

class AudioEngine;
struct VoiceParams;

// The mix a source plays in: each group has a fader of its own. The music steps down while
// engines play, so that a song at full volume never covers the engines, the tyres or the
// race's signals.
enum class AudioGroup : uint8_t { Effects, Music, Engines };
SK_ENUM_NAMES(AudioGroup, "Effects", "Music", "Engines")

class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";

  // Setting another clip while playing stops the source (setClip, or the field at the next
  // audio update).
  AssetRef<AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed factor (also shifts the frequency)
  bool loop = false;
  float spatialBlend = 0;   // 0: plain 2D, 1: fully placed and attenuated in the world
  float minDistance = 1;    // metres: full volume up to here
  float maxDistance = 500;  // metres: silent from here, linear in between
  float dopplerLevel = 1;   // 0: no Doppler shift
  bool playOnAwake = true;  // play when enabled
  AudioGroup group = AudioGroup::Effects;

  ~AudioSource() override;

  void setClip(AssetRef<AudioClip> c);
  void play();
  // Starts at the moment t of the audio clock (AudioListener::dspTime).
  void playScheduled(double t);
  // Play after a pause resumes, like unPause.
  void pause();
  void unPause();
  void stop();
  // True from play until stop or the end of a clip that does not loop (also while paused by
  // the listener, or waiting for a scheduled start).
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }

  // Playback position in seconds of the clip.
  float time() const;
  void setTime(float seconds);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ComponentBuilder<AudioSource>& b);

 private:
  friend class AudioEngine;
  enum class State : uint8_t { Stopped, Playing, Paused };

  void begin(float offset, bool held);
  void releaseVoice();
  VoiceParams params(Vec3 listenerPos, Quat listenerRot, double dt);
  // Called by the audio engine each update.
  void follow(Vec3 listenerPos, Quat listenerRot, double dt);
  void startScheduled();
  void advanceSilently(double dt);
  void checkFinished();
  void engineGone();

  AudioEngine* audio_ = nullptr;
  State state_ = State::Stopped;
  bool waiting_ = false;  // scheduled, not started yet
  uint32_t voice_ = 0;
  std::shared_ptr<AudioClip> playing_;
  float startTime_ = 0;      // where the next start begins
  double silentTime_ = 0;    // position while no voice plays it
  float lastDistance_ = -1;  // for the Doppler shift
  bool warnedNoClip_ = false;
};

}  // namespace sk
