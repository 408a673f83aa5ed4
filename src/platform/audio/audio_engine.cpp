// The audio engine over OpenAL Soft. Sections, in order:
//   helpers             quiet stderr while the device opens, output names
//   AudioEngine::Impl   the device, context, voices, buffers and the loopback capture
//   the listener        volume, pause, capture, application pause, pose
//   sources, listeners  the rosters the components join
//   voices              acquire and release, start, pause, parameters, offsets, state
//   scheduling          sounds started at a DSP time, mixing, the frame's update
//   clips               buffers forgotten when a clip goes
#include "platform/audio/audio_engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_recorder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {
namespace {

// OpenAL has one current context per process: the engine that opened a device holds it.
AudioEngine* gActive = nullptr;

constexpr size_t kMaxVoices = 255;  // OpenAL Soft's default limit is 256 sources
constexpr int kMixChunk = 4096;     // sample frames per render call

// The sound libraries print a screenful when a machine has no sound card (ALSA's
// configuration errors, OpenAL's backends); the game says it in one line of its own. Their
// lines stay when OpenAL's log is asked for (ALSOFT_LOGLEVEL).
class QuietStderr {
 public:
  // The flushes keep text on its own side of the switch: what was buffered before it still reaches
  // the real stderr. Descriptor 2 belongs to the whole process, so other threads' error output is
  // lost meanwhile too. saved_ stays -1 when nothing was redirected.
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    std::fflush(stderr);
    saved_ = ::dup(2);
    if (saved_ >= 0) ::dup2(null, 2);
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

const char* outputName(AudioOutput o) {
  switch (o) {
    case AudioOutput::None:
      return "none";
    case AudioOutput::Loopback:
      return "loopback mixer";
    case AudioOutput::Speakers:
      return "speakers";
  }
  return "?";
}

}  // namespace

struct AudioEngine::Impl {
  AudioOutput output = AudioOutput::None;
  int rate = kDefaultRate;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  LPALCGETINTEGER64VSOFT getInteger64 = nullptr;
  bool floatMix = true;

  uint64_t mixedFrames = 0;
  double pendingFrames = 0;  // the fraction of a frame carried to the next mix
  double silentClock = 0;
  int64_t clockOrigin = 0;
  std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();

  // allVoices has every source generated so far, freeVoices those not lent out now; close()
  // deletes through allVoices alone.
  std::vector<ALuint> allVoices, freeVoices;
  bool voiceLimitWarned = false;
  std::unordered_map<const AudioClip*, ALuint> buffers;
  std::unordered_set<const AudioClip*> streams;  // the buffers of kept streams (songs)
  bool bufferWarned = false;

  bool capture = false;
  std::vector<float> captured;
  std::unique_ptr<WavRecorder> recorder;
  std::vector<float> mixF;
  std::vector<int16_t> mixS;

  bool openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !renderSamples) return false;
    device = open(nullptr);
    if (!device) return false;
    // Float mixing where the library offers it, 16-bit otherwise. The context's sample type must
    // match the buffer that render() passes, and both follow floatMix.
    floatMix = supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      floatMix ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                      ALC_FREQUENCY,
                      rate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      0};
    return makeContext(attrs);
  }

  bool openSpeakers() {
    {
      QuietStderr quiet;
      device = alcOpenDevice(nullptr);
    }
    if (!device) return false;
    // The limiter catches a pile-up of sounds before the device's integer samples would clip.
    // The loopback mixer goes without it: its lookahead would delay every sound by a
    // millisecond, and its float output shows any sum above full scale as it is, so the mix's
    // own gain staging is what a recording measures. A device that does not know the limiter
    // (a browser's Web Audio) refuses a context asked with it: it is asked for the rate alone.
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    ALCint attrs[] = {ALC_FREQUENCY, rate, limiter ? ALC_OUTPUT_LIMITER_SOFT : 0, ALC_TRUE, 0};
    if (!makeContext(attrs)) return false;
    ALCint actual = rate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &actual);
    if (actual > 0) rate = actual;
    if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
      getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
          alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64) getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &clockOrigin);
    return true;
  }

  // On failure this closes the device and clears both pointers, so that the constructor can go on
  // to the loopback after openSpeakers() fails without leaking the first device.
  bool makeContext(const ALCint* attrs) {
    context = alcCreateContext(device, attrs);
    if (!context || !alcMakeContextCurrent(context)) {
      if (context) alcDestroyContext(context);
      alcCloseDevice(device);
      context = nullptr;
      device = nullptr;
      return false;
    }
    // Distance, panning and Doppler are worked out per source in AudioSource::params.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
    return true;
  }

  // Order matters: OpenAL refuses to delete a buffer still attached to a source, so the sources go
  // first, and the context is released and destroyed before its device closes. A second call
  // returns at once because device is null by then.
  void close() {
    if (!device) return;
    if (!allVoices.empty())
      alDeleteSources(static_cast<ALsizei>(allVoices.size()), allVoices.data());
    for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b);
    allVoices.clear();
    freeVoices.clear();
    buffers.clear();
    streams.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    output = AudioOutput::None;
  }

  // Whether a voice has the buffer attached (a released voice has none).
  bool bufferInUse(ALuint b) const {
    for (ALuint v : allVoices) {
      ALint attached = 0;
      alGetSourcei(v, AL_BUFFER, &attached);
      if (static_cast<ALuint>(attached) == b) return true;
    }
    return false;
  }

  // Songs are big: a song's buffer goes once no voice plays it and another song is wanted, so
  // that a playlist holds one or two of them on the device, not every song played so far.
  void dropIdleStreams(const AudioClip* keep) {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->first != keep && streams.count(it->first) && !bufferInUse(it->second)) {
        alDeleteBuffers(1, &it->second);
        streams.erase(it->first);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Returns 0 when the upload fails, which leaves the voice without a buffer. The failure is not
  // cached, so the next play tries again, but it is logged once per engine.
  ALuint bufferFor(const AudioClip& clip) {
    if (auto it = buffers.find(&clip); it != buffers.end()) return it->second;
    if (clip.keptEncoded()) dropIdleStreams(&clip);
    // Clears any older error, so that the check after the upload sees what these calls caused.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto& s = clip.samples();
    alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip.sampleRate());
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
      if (!bufferWarned)
        logError("audio: cannot upload clip '", clip.name, "' (OpenAL error ", e, ")");
      bufferWarned = true;
      if (b) alDeleteBuffers(1, &b);
      return 0;
    }
    buffers[&clip] = b;
    if (clip.keptEncoded()) streams.insert(&clip);
    clip.releaseDecoded();  // the device has its own copy now
    return b;
  }

  void render(uint64_t frames) {
    while (frames > 0) {
      int n = static_cast<int>(std::min<uint64_t>(frames, kMixChunk));
      if (floatMix) {
        mixF.resize(static_cast<size_t>(n) * 2);
        renderSamples(device, mixF.data(), n);
      } else {
        mixS.resize(static_cast<size_t>(n) * 2);
        renderSamples(device, mixS.data(), n);
        mixF.resize(mixS.size());
        for (size_t i = 0; i < mixS.size(); ++i) mixF[i] = mixS[i] / 32768.0f;
      }
      if (capture) captured.insert(captured.end(), mixF.begin(), mixF.end());
      if (recorder) recorder->write(mixF.data(), static_cast<size_t>(n));
      mixedFrames += static_cast<uint64_t>(n);
      frames -= static_cast<uint64_t>(n);
    }
  }
};

// want is lowered as attempts fail, while impl_->output changes once something has opened. The
// service is set even when nothing did, so that sources still find an engine to keep time for
// them.
AudioEngine::AudioEngine(Engine& engine, AudioOutput want, int sampleRate)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
  impl_->rate = std::clamp(sampleRate, 8000, 192000);
  if (want != AudioOutput::None && gActive) {
    logWarning("audio: another audio engine holds the device; this one stays silent");
    want = AudioOutput::None;
  }
  bool noDevice = false;
  if (want == AudioOutput::Speakers) {
    if (impl_->openSpeakers()) {
      impl_->output = AudioOutput::Speakers;
    } else {
      noDevice = true;
      want = AudioOutput::Loopback;
    }
  }
  if (want == AudioOutput::Loopback) {
    if (impl_->openLoopback())
      impl_->output = AudioOutput::Loopback;
    else
      logWarning("audio: OpenAL's loopback mixer is not available; sound stays silent");
  }
  // Set only with an open device, so that audioClipDestroyed() makes no OpenAL calls without a
  // context.
  if (impl_->output != AudioOutput::None) gActive = this;
  if (noDevice)
    logInfo("audio: no sound device here; the game plays on silently (mixed into memory at ",
            impl_->rate, " Hz)");
  else
    logInfo("audio: ", outputName(impl_->output), " at ", impl_->rate, " Hz");
  engine.setService<AudioEngine>(this);
}

AudioEngine::~AudioEngine() {
  shutdown(engine_);
  if (engine_.service<AudioEngine>() == this) engine_.setService<AudioEngine>(nullptr);
}

void AudioEngine::shutdown(Engine&) {
  impl_->recorder.reset();                     // the file is complete even when the run ends early
  for (uint32_t& v : interfaceVoices_) v = 0;  // closing frees every voice
  for (AudioSource* s : sources_) s->engineGone();
  sources_.clear();
  listeners_.clear();
  scheduled_.clear();
  impl_->close();
  if (gActive == this) gActive = nullptr;
}

float AudioEngine::groupGain(AudioGroup g) const {
  const auto i = static_cast<size_t>(g);
  if (i >= std::size(groupVolume_)) return 1;
  return groupVolume_[i] * (g == AudioGroup::Music ? musicDuck_ : 1.0f);
}

// While engines run (a race, the open map) the music steps down under them and their cues,
// and comes back up in the menus; over a second, so that it never jumps. The songs are mastered
// near full scale: 11 dB down they sit under the engines (measured on races recorded with
// --audio-out), at full level they fill the menus, where only the clicks play beside them.
void AudioEngine::duckMusic(double dt) {
  constexpr float kUnderEngines = 0.27f;
  constexpr float kPerSecond = 0.8f;
  bool engines = std::any_of(sources_.begin(), sources_.end(), [](const AudioSource* s) {
    return s->group == AudioGroup::Engines && s->isPlaying();
  });
  const float target = engines ? kUnderEngines : 1.0f;
  const float step = kPerSecond * static_cast<float>(dt);
  musicDuck_ = target < musicDuck_ ? std::max(target, musicDuck_ - step)
                                   : std::min(target, musicDuck_ + step);
}

void AudioEngine::setGroupVolume(AudioGroup g, float volume) {
  const auto i = static_cast<size_t>(g);
  if (i < std::size(groupVolume_))
    groupVolume_[i] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

AudioOutput AudioEngine::output() const {
  return impl_->output;
}
int AudioEngine::sampleRate() const {
  return impl_->rate;
}

// Each output has its own clock. Loopback divides rendered frames by the rate, so 88200 frames at
// 44100 Hz read 2.0; speakers use the device's nanosecond clock, or wall time where there is none;
// without a device the frame times are summed.
double AudioEngine::dspTime() const {
  switch (impl_->output) {
    case AudioOutput::Loopback:
      return static_cast<double>(impl_->mixedFrames) / impl_->rate;
    case AudioOutput::Speakers:
      if (impl_->getInteger64) {
        ALCint64SOFT now = 0;
        impl_->getInteger64(impl_->device, ALC_DEVICE_CLOCK_SOFT, 1, &now);
        return static_cast<double>(now - impl_->clockOrigin) * 1e-9;
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->opened)
          .count();
    case AudioOutput::None:
      break;
  }
  return impl_->silentClock;
}

void AudioEngine::setListenerVolume(float v) {
  listenerVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (impl_->context) alListenerf(AL_GAIN, listenerVolume_);
}

void AudioEngine::setListenerPaused(bool paused) {
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  applyHold();
}

// The listener's pause and the application's both hold every source where it is; the
// interface voice goes on (a button's click, the ad's own sounds).
void AudioEngine::applyHold() {
  const bool hold = held();
  if (hold == holding_) return;
  holding_ = hold;
  for (AudioSource* s : sources_) {
    if (!s->voice_ || s->waiting_ || s->state_ != AudioSource::State::Playing) continue;
    if (hold)
      alSourcePause(s->voice_);
    else
      startVoice(s->voice_);
  }
}

void AudioEngine::setCapture(bool on) {
  impl_->capture = on;
}
const std::vector<float>& AudioEngine::captured() const {
  return impl_->captured;
}
void AudioEngine::clearCapture() {
  impl_->captured.clear();
}

bool AudioEngine::recordTo(const std::string& path) {
  if (impl_->output != AudioOutput::Loopback) {
    logError("audio: --audio-out records the loopback mixer of a headless run; this run plays to ",
             outputName(impl_->output));
    return false;
  }
  auto r = std::make_unique<WavRecorder>(path, impl_->rate);
  if (!r->ok()) return false;
  impl_->recorder = std::move(r);
  return true;
}

// In the background (or under an ad) the game's sounds hold, but the device stays open: the
// ad's own sounds and its buttons' clicks still play.
void AudioEngine::applicationPause(bool paused) {
  appPaused_ = paused;
  applyHold();
}

void AudioEngine::addSource(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioEngine::removeSource(AudioSource* s) {
  unschedule(s);
  std::erase(sources_, s);
}
void AudioEngine::addListener(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
    listeners_.push_back(l);
}
void AudioEngine::removeListener(AudioListener* l) {
  std::erase(listeners_, l);
}

void AudioEngine::listenerPose(Vec3& pos, Quat& rot) const {
  for (AudioListener* l : listeners_) {
    if (!l->isActiveAndEnabled()) continue;
    pos = l->transform().position();
    rot = l->transform().rotation();
    return;
  }
  pos = Vec3(0);
  rot = identityQuat();
}

// Released voices are reused before a new one is generated, so the pool grows to the largest
// number in use at once and stays there until close().
uint32_t AudioEngine::acquireVoice() {
  if (!impl_->context) return 0;
  if (!impl_->freeVoices.empty()) {
    ALuint v = impl_->freeVoices.back();
    impl_->freeVoices.pop_back();
    return v;
  }
  ALuint v = 0;
  if (impl_->allVoices.size() < kMaxVoices) {
    alGetError();
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR) v = 0;
  }
  if (!v) {
    if (!impl_->voiceLimitWarned)
      logWarning("audio: all ", impl_->allVoices.size(),
                 " voices are in use; further sounds stay silent");
    impl_->voiceLimitWarned = true;
    return 0;
  }
  // AudioSource::params gives positions relative to the listener and a gain that already counts
  // distance, so OpenAL must not apply either a second time.
  alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(v, AL_ROLLOFF_FACTOR, 0);
  impl_->allVoices.push_back(v);
  return v;
}

void AudioEngine::releaseVoice(uint32_t v) {
  if (!v || !impl_->context) return;
  alSourceRewind(v);  // back to the initial state, so that an offset set later waits for play
  // With the buffer detached, bufferInUse() can find a song idle and dropIdleStreams() can delete
  // it.
  alSourcei(v, AL_BUFFER, 0);
  impl_->freeVoices.push_back(v);
}

size_t AudioEngine::buffersHeld() const {
  return impl_->buffers.size();
}
size_t AudioEngine::songBuffersHeld() const {
  return impl_->streams.size();
}

size_t AudioEngine::voicesInUse() const {
  return impl_->allVoices.size() - impl_->freeVoices.size();
}

// Loads the voice but does not start it; the caller does. The buffer goes on first because the
// offset is a place in it, and the voice must be neither playing nor paused, as OpenAL refuses a
// new buffer then.
void AudioEngine::prepareVoice(uint32_t v, const AudioClip& clip, float offset,
                               const VoiceParams& p) {
  if (!v) return;
  alSourcei(v, AL_BUFFER, static_cast<ALint>(impl_->bufferFor(clip)));
  setVoiceParams(v, p);
  alSourcef(v, AL_SEC_OFFSET, offset);
}

void AudioEngine::startVoice(uint32_t v) {
  if (!v || held()) return;
  ALint st = 0;
  alGetSourcei(v, AL_SOURCE_STATE, &st);
  if (st != AL_PLAYING) alSourcePlay(v);
}

void AudioEngine::playInterfaceSound(const AudioClip& clip, float gain) {
  // Round the few voices: a click right after the ad's chime leaves the chime playing.
  uint32_t& voice = interfaceVoices_[nextInterface_];
  nextInterface_ = (nextInterface_ + 1) % std::size(interfaceVoices_);
  if (!voice) voice = acquireVoice();
  if (!voice) return;
  alSourceStop(voice);
  prepareVoice(voice, clip, 0, {gain, 1, {0, 0, -1}, false});
  alSourcePlay(voice);
  ++interfaceSounds_;
}

void AudioEngine::pauseVoice(uint32_t v) {
  if (v) alSourcePause(v);
}

void AudioEngine::setVoiceParams(uint32_t v, const VoiceParams& p) {
  alSourcef(v, AL_GAIN, p.gain);
  alSourcef(v, AL_PITCH, p.pitch);
  alSource3f(v, AL_POSITION, p.position.x, p.position.y, p.position.z);
  alSourcei(v, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

bool AudioEngine::voiceStarted(uint32_t v) const {
  ALint st = AL_INITIAL;
  if (v) alGetSourcei(v, AL_SOURCE_STATE, &st);
  return st == AL_PLAYING || st == AL_PAUSED;
}

float AudioEngine::voiceOffset(uint32_t v) const {
  ALfloat t = 0;
  if (v) alGetSourcef(v, AL_SEC_OFFSET, &t);
  return t;
}

void AudioEngine::setVoiceOffset(uint32_t v, float seconds) {
  if (v) alSourcef(v, AL_SEC_OFFSET, seconds);
}

// A voice held back before its first start is AL_INITIAL, not AL_STOPPED, so checkFinished() does
// not take it for one that has run out. Voice 0 gives false.
bool AudioEngine::voiceFinished(uint32_t v) const {
  ALint st = 0;
  if (v) alGetSourcei(v, AL_SOURCE_STATE, &st);
  return st == AL_STOPPED;
}

void AudioEngine::schedule(AudioSource* s, double t) {
  unschedule(s);
  scheduled_.push_back({s, t});
}

void AudioEngine::unschedule(AudioSource* s) {
  std::erase_if(scheduled_, [s](const Scheduled& e) { return e.source == s; });
}

namespace {
// The first frame at or after t. The small subtraction keeps rounding noise from pushing a whole
// result one frame up: 0.5 s at 44100 Hz stays frame 22050 even if the product lands a hair above
// it. Times at or before zero give frame 0.
uint64_t frameAt(double t, int rate) {
  double f = std::ceil(t * rate - 1e-6);
  return f <= 0 ? 0 : static_cast<uint64_t>(f);
}
}  // namespace

// Due entries are taken out first and started afterwards, so startScheduled() runs with the list
// in order. A paused source keeps its entry however late it gets, and starts at the first call
// after it is resumed.
void AudioEngine::startDue(uint64_t frame) {
  std::vector<AudioSource*> due;
  std::erase_if(scheduled_, [&](const Scheduled& e) {
    if (e.source->state_ != AudioSource::State::Playing || frameAt(e.at, impl_->rate) > frame)
      return false;
    due.push_back(e.source);
    return true;
  });
  for (AudioSource* s : due) s->startScheduled();
}

void AudioEngine::mix(double dt) {
  Impl& m = *impl_;
  // Nothing is rendered here without the loopback, so a scheduled source starts at the first
  // update that finds its time reached, not on its exact sample.
  if (m.output != AudioOutput::Loopback) {
    if (m.output == AudioOutput::None) m.silentClock += dt;
    startDue(frameAt(dspTime(), m.rate));
    return;
  }
  // Whole frames are mixed and the fraction is carried, so the clock does not drift: 0.016 s at
  // 44100 Hz is 705.6 frames, giving 705 now and, with the 0.6 carried, 706 next time.
  m.pendingFrames += dt * m.rate;
  auto n = static_cast<uint64_t>(m.pendingFrames);
  m.pendingFrames -= static_cast<double>(n);
  const uint64_t end = m.mixedFrames + n;
  // Mixed in pieces that end where a scheduled source starts, so that it starts on its sample.
  for (;;) {
    // Say 1000 frames are mixed, end is 1735 and a source is due at 1200: 200 frames are rendered,
    // the source starts, and the other 535 follow. A start exactly at end waits for the next mix,
    // which begins on that very frame.
    startDue(m.mixedFrames);
    uint64_t next = end;
    for (auto& e : scheduled_) {
      if (e.source->state_ != AudioSource::State::Playing) continue;
      uint64_t f = frameAt(e.at, m.rate);
      if (f > m.mixedFrames && f < next) next = f;
    }
    m.render(next - m.mixedFrames);
    if (m.mixedFrames >= end) break;
  }
}

void AudioEngine::update(double dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  Vec3 ears;
  Quat facing;
  listenerPose(ears, facing);
  duckMusic(dt);
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->follow(ears, facing, dt);
  mix(dt);
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) {
    s->advanceSilently(held() ? 0 : dt);
    s->checkFinished();
  }
}

void audioClipDestroyed(const AudioClip* clip) {
  if (!gActive) return;
  gActive->forgetClip(clip);
}

// buffers is keyed by address, so an entry left behind could give a later clip at the same address
// the wrong sound.
void AudioEngine::forgetClip(const AudioClip* clip) {
  auto it = impl_->buffers.find(clip);
  if (it == impl_->buffers.end()) return;
  alDeleteBuffers(1, &it->second);
  impl_->buffers.erase(it);
  impl_->streams.erase(clip);
}

}  // namespace sk
