// Platform-internal: the audio engine on OpenAL Soft. It owns the device (speakers, the
// loopback mixer of headless runs, or none at all), a pool of voices (OpenAL sources) that
// sound sources borrow while they play, the clips' buffers, the listener state and the audio
// clock. Game code uses AudioSource and AudioListener instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace sk {

class AudioClip;
class AudioSource;
class AudioListener;
enum class AudioGroup : uint8_t;

enum class AudioOutput {
  None,      // no device: sources play silently, the clock follows real frame time
  Loopback,  // mixed into memory each frame (headless); the clock counts mixed samples
  Speakers,  // the default device
};

// What a voice plays with this frame, in OpenAL's terms of the listener's frame.
struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  Vec3 position{0, 0, -1};  // listener-relative, OpenAL axes (-z ahead)
  bool loop = false;
};

class AudioEngine : public EngineModule {
 public:
  static constexpr int kDefaultRate = 44100;

  // Registers itself as the engine's AudioEngine service. Speakers falls back to Loopback
  // when no device opens, Loopback to None.
  AudioEngine(Engine& engine, AudioOutput want, int sampleRate = kDefaultRate);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioOutput output() const;
  int sampleRate() const;
  // Seconds of audio since the device opened.
  double dspTime() const;

  // A group's gain on top of each source's volume: its fixed level in the mix times its fader;
  // the music's also steps down while engines play.
  float groupGain(AudioGroup g) const;
  // The fader, 0..1 (1 at start).
  void setGroupVolume(AudioGroup g, float volume);

  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);
  bool listenerPaused() const { return listenerPaused_; }
  // Sources hold while the listener or the application is paused.
  bool held() const { return listenerPaused_ || appPaused_; }
  void setListenerPaused(bool paused);

  // Loopback: keeps every mixed sample frame (stereo, interleaved) while on.
  void setCapture(bool on);
  const std::vector<float>& captured() const;
  void clearCapture();
  // Loopback: streams every mixed frame to a WAV file from now on (closed at shutdown). False,
  // with a log line, when there is no loopback mixer or the file cannot be written.
  bool recordTo(const std::string& path);

  // Follows the sources and listener, then mixes (or advances the clock by) dt seconds.
  void update(double dt);
  void endFrame(Engine& e) override { update(e.time().unscaledDeltaTime); }
  void applicationPause(bool paused) override;
  void shutdown(Engine& e) override;

  // Used by AudioSource and AudioListener.
  void addSource(AudioSource* s);
  void removeSource(AudioSource* s);
  void addListener(AudioListener* l);
  void removeListener(AudioListener* l);
  // 0 when none is free (or no device): the source then plays silently.
  uint32_t acquireVoice();
  void releaseVoice(uint32_t voice);
  // Binds the clip, sets the offset and parameters; starts it unless held (scheduled, or
  // the listener is paused).
  void prepareVoice(uint32_t voice, const AudioClip& clip, float offset, const VoiceParams& p);
  void startVoice(uint32_t voice);
  void pauseVoice(uint32_t voice);
  void setVoiceParams(uint32_t voice, const VoiceParams& p);
  float voiceOffset(uint32_t voice) const;
  void setVoiceOffset(uint32_t voice, float seconds);
  bool voiceFinished(uint32_t voice) const;
  // Playing or paused (not waiting for its first start).
  bool voiceStarted(uint32_t voice) const;
  // Frees the buffer of a clip that goes away.
  void forgetClip(const AudioClip* clip);
  size_t voicesInUse() const;
  // Clips uploaded to the device, and how many of them are songs (kept streams).
  size_t buffersHeld() const;
  size_t songBuffersHeld() const;
  // Where the active listener is (the origin, facing ahead, without one).
  void listenerPose(Vec3& pos, Quat& rot) const;
  // A scheduled start at dspTime t (sample-exact in loopback mixing).
  void schedule(AudioSource* s, double t);
  void unschedule(AudioSource* s);

  // A short interface sound (a button's click, the ad's chimes) on a few voices of their own:
  // they are not held by the listener's pause (the pause menu's buttons click too); a new one
  // cuts the oldest short.
  // Silent without a device.
  void playInterfaceSound(const AudioClip& clip, float gain);
  int interfaceSoundsPlayed() const { return interfaceSounds_; }

 private:
  struct Impl;
  void mix(double dt);
  void startDue(uint64_t untilFrame);
  void applyHold();
  void duckMusic(double dt);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  struct Scheduled {
    AudioSource* source;
    double at;
  };
  std::vector<Scheduled> scheduled_;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  bool appPaused_ = false;
  bool holding_ = false;
  float groupVolume_[3] = {1, 1, 1};
  float musicDuck_ = 1;
  uint32_t interfaceVoices_[3] = {0, 0, 0};
  size_t nextInterface_ = 0;
  int interfaceSounds_ = 0;
};

// Called by ~AudioClip so that its buffer is freed.
void audioClipDestroyed(const AudioClip* clip);

}  // namespace sk
