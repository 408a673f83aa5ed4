/*
 * Keeps the playback state of a sound source and turns its position relative to the listener into
 * gain, pan and pitch for a borrowed voice. Starts go through begin(), which fixes the clip, the
 * offset and the voice; stop() undoes this and is also how a clip's end, a swapped clip and
 * disabling finish a sound. While a voice is held, follow() sends it fresh parameters and
 * checkFinished() watches for its end. Without one, advanceSilently() moves the position by
 * itself, so the state still runs its course. A non-zero voice_ implies a non-null audio_, which
 * several methods rely on.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {
namespace {

constexpr float kSpeedOfSound = 343.0f;  // m/s
constexpr float kMinPitch = 0.01f;       // OpenAL refuses 0 and below
constexpr float kMaxPitch = 16.0f;

// std::clamp hands a NaN straight through, so values are made finite here before they are clamped.
float finiteOr(float v, float def) {
  return std::isfinite(v) ? v : def;
}

}  // namespace

AudioSource::~AudioSource() {
  if (audio_) {
    releaseVoice();
    audio_->unschedule(this);
    audio_->removeSource(this);
  }
}

void AudioSource::describe(ComponentBuilder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("dopplerLevel", &AudioSource::dopplerLevel)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("group", &AudioSource::group)
      .op("play", &AudioSource::play)
      .op("pause", &AudioSource::pause)
      .op("unPause", &AudioSource::unPause)
      .op("stop", &AudioSource::stop);
}

void AudioSource::onEnable() {
  audio_ = engine().service<AudioEngine>();
  if (audio_) audio_->addSource(this);
  if (playOnAwake && clip) play();
}

// stop() has to come before audio_ is cleared, because it gives the voice back and cancels a
// scheduled start through that pointer.
void AudioSource::onDisable() {
  stop();
  if (audio_) audio_->removeSource(this);
  audio_ = nullptr;
}

void AudioSource::onDestroy() {
  stop();
  playing_.reset();
}

// Forgets the voice without releasing it, so that a later stop() or the destructor makes no call
// into the engine.
void AudioSource::engineGone() {
  voice_ = 0;
  audio_ = nullptr;
}

void AudioSource::setClip(AssetRef<AudioClip> c) {
  if (c.get() != clip.get()) stop();
  clip = std::move(c);
}

void AudioSource::releaseVoice() {
  if (voice_ && audio_) audio_->releaseVoice(voice_);
  voice_ = 0;
}

void AudioSource::begin(float offset, bool held) {
  releaseVoice();
  if (audio_) audio_->unschedule(this);
  // The shared pointer keeps the playing clip alive even if the clip field is reassigned before
  // follow() notices.
  playing_ = clip.ptr;
  state_ = State::Playing;
  waiting_ = held;
  // The offset is used up by this start: a further play() without setTime() begins at 0.
  startTime_ = 0;
  silentTime_ = offset;
  if (!audio_) return;
  voice_ = audio_->acquireVoice();
  if (!voice_) return;
  Vec3 ears;
  Quat facing;
  audio_->listenerPose(ears, facing);
  // With dt 0 there is no Doppler shift yet, but params() records the distance that the next
  // follow() measures from.
  audio_->prepareVoice(voice_, *playing_, offset, params(ears, facing, 0));
  if (!held) audio_->startVoice(voice_);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    logWarning("audio: '", gameObject().name, "' cannot play: its sound source is disabled");
    return;
  }
  if (state_ == State::Paused) {
    unPause();
    return;
  }
  if (!clip || clip->frames() == 0) {
    if (!warnedNoClip_)
      logWarning("audio: '", gameObject().name, "' has no clip to play; it stays silent");
    warnedNoClip_ = true;
    return;
  }
  // From Stopped this honours an earlier setTime(); a source that is already playing restarts at
  // 0.
  begin(state_ == State::Stopped ? startTime_ : 0, false);
}

void AudioSource::playScheduled(double t) {
  if (!isActiveAndEnabled() || !clip || clip->frames() == 0 || !std::isfinite(t)) {
    play();  // the same log line, and nothing plays
    return;
  }
  begin(state_ == State::Stopped ? startTime_ : 0, true);
  if (audio_) audio_->schedule(this, t);
}

void AudioSource::pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (voice_ && !waiting_) audio_->pauseVoice(voice_);
}

void AudioSource::unPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // A source still waiting for its scheduled moment only changes state here; starting its voice
  // now would play it early.
  if (voice_ && !waiting_) audio_->startVoice(voice_);
}

void AudioSource::stop() {
  releaseVoice();
  if (audio_) audio_->unschedule(this);
  state_ = State::Stopped;
  waiting_ = false;
  startTime_ = 0;
  silentTime_ = 0;
  lastDistance_ = -1;
}

float AudioSource::time() const {
  if (state_ == State::Stopped) return startTime_;
  if (voice_ && audio_->voiceStarted(voice_)) return audio_->voiceOffset(voice_);
  return static_cast<float>(silentTime_);
}

void AudioSource::setTime(float seconds) {
  // Once started, the limit is the length of the clip that is actually playing, which may no
  // longer be the one in the field.
  const AudioClip* c = state_ == State::Stopped ? clip.get() : playing_.get();
  float len = c ? c->length() : 0;
  float t = std::clamp(finiteOr(seconds, 0), 0.0f, len);
  if (state_ == State::Stopped) {
    startTime_ = t;
    return;
  }
  silentTime_ = t;
  if (voice_) audio_->setVoiceOffset(voice_, t);
}

VoiceParams AudioSource::params(Vec3 listenerPos, Quat listenerRot, double dt) {
  VoiceParams p;
  float blend = std::clamp(finiteOr(spatialBlend, 0), 0.0f, 1.0f);
  Vec3 rel = glm::inverse(listenerRot) * (transform().position() - listenerPos);
  float dist = glm::length(rel);
  if (!std::isfinite(dist)) dist = 0;

  // Linear roll-off between the two distances, blended with plain 2D.
  float lo = std::max(0.0f, finiteOr(minDistance, 1));
  float hi = std::max(lo, finiteOr(maxDistance, 500));
  // With distances 1 and 500, a source at 250.5 m gets 249.5 / 499 = 0.5; at blend 0.5 the gain
  // factor is then 0.75. Equal distances never reach the division, as one of the two comparisons
  // catches every case.
  float atten = dist <= lo ? 1.0f : dist >= hi ? 0.0f : (hi - dist) / (hi - lo);
  p.gain = std::clamp(finiteOr(volume, 0), 0.0f, 1.0f) * (1 - blend + blend * atten) *
           (audio_ ? audio_->groupGain(group) : 1.0f);

  // Panning: the direction in OpenAL's axes (-z ahead), pulled to straight ahead as the blend
  // goes to 2D.
  Vec3 ahead(0, 0, -1);
  Vec3 dir = dist > 1e-4f ? Vec3(rel.x, rel.y, -rel.z) / dist : ahead;
  Vec3 pan = ahead * (1 - blend) + dir * blend;
  // The two directions can cancel out: a source straight behind at blend 0.5 sums to zero, which
  // cannot be normalized, so it falls back to ahead.
  p.position = glm::length(pan) > 1e-4f ? glm::normalize(pan) : ahead;

  // Doppler from the change of distance (both movers at once), scaled by the level.
  float doppler = 1;
  float level = std::max(0.0f, finiteOr(dopplerLevel, 0)) * blend;
  if (level > 0 && dt > 0 && lastDistance_ >= 0) {
    float away = static_cast<float>((dist - lastDistance_) / dt);
    // The limits keep the divisor positive and the factor between 1/3 and 2. Moving from 10 m to
    // 10.5 m in 0.05 s at level 1 is 10 m/s away, giving 343 / 353, about 0.97.
    away = std::clamp(away * level, -0.5f * kSpeedOfSound, 2.0f * kSpeedOfSound);
    doppler = kSpeedOfSound / (kSpeedOfSound + away);
  }
  lastDistance_ = dist;
  p.pitch = std::clamp(finiteOr(pitch, 1) * doppler, kMinPitch, kMaxPitch);
  p.loop = loop;
  return p;
}

void AudioSource::follow(Vec3 listenerPos, Quat listenerRot, double dt) {
  if (state_ != State::Stopped && clip.get() != playing_.get()) {
    stop();  // the clip field was changed under a playing source
    return;
  }
  if (!voice_) {  // nothing to steer (no sound device); a later voice starts its Doppler afresh
    lastDistance_ = -1;
    return;
  }
  audio_->setVoiceParams(voice_, params(listenerPos, listenerRot, dt));
}

void AudioSource::startScheduled() {
  waiting_ = false;
  if (voice_) audio_->startVoice(voice_);
}

void AudioSource::advanceSilently(double dt) {
  if (voice_ || waiting_ || state_ != State::Playing || !playing_) return;
  double len = playing_->length();
  silentTime_ += dt * std::clamp(finiteOr(pitch, 1), kMinPitch, kMaxPitch);
  if (silentTime_ < len) return;
  if (loop && len > 0) {
    // Keeps the overshoot, so the loop does not drift: 2.15 s in a 2 s clip continues at 0.15 s.
    silentTime_ = std::fmod(silentTime_, len);
  } else {
    stop();
  }
}

void AudioSource::checkFinished() {
  if (voice_ && !waiting_ && state_ == State::Playing && audio_->voiceFinished(voice_)) stop();
}

SK_REGISTER_COMPONENT(AudioSource)

}  // namespace sk
