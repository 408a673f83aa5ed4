// A scene with the real audio engine on OpenAL Soft's loopback mixer, and measures of what it
// mixed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace sk::test {

// A sine tone (mono) of seconds, optionally after a stretch of silence.
inline std::shared_ptr<AudioClip> toneClip(float hz, float seconds, float silenceFirst = 0,
                                           int rate = 44100) {
  size_t lead = static_cast<size_t>(silenceFirst * rate);
  size_t n = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> s(lead + n, 0);
  for (size_t i = 0; i < n; ++i)
    s[lead + i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * hz * double(i) / rate));
  auto c = std::make_shared<AudioClip>(1, rate, std::move(s));
  c->name = "tone";
  return c;
}

// One channel of interleaved stereo.
inline std::vector<float> channel(const std::vector<float>& stereo, int ch) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + ch];
  return out;
}

inline double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / double(to - from));
}

// Frequency from upward zero crossings, interpolated between samples.
inline double zeroCrossingHz(const std::vector<float>& x, int rate) {
  double first = -1, last = -1;
  int count = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      double t = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  return count > 1 ? (count - 1) * rate / (last - first) : 0;
}

// The first sample louder than threshold, or -1.
inline long onset(const std::vector<float>& x, float threshold = 0.02f) {
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > threshold) return static_cast<long>(i);
  return -1;
}

class AudioSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  Engine engine;
  std::unique_ptr<AudioEngine> audio;
  GameObject* listener = nullptr;

  void SetUp() override {
    audio = std::make_unique<AudioEngine>(engine, AudioOutput::Loopback);
    ASSERT_EQ(audio->output(), AudioOutput::Loopback);
    engine.addModule(audio.get());
    engine.registerScene("audioScene", [this](Scene& s) {
      listener = &s.createObject("camera");
      listener->addComponent<AudioListener>();
    });
    ASSERT_TRUE(engine.loadSceneNow("audioScene"));
  }
  void TearDown() override { engine.removeModule(audio.get()); }

  Scene& scene() { return engine.scene(); }
  int rate() const { return audio->sampleRate(); }

  AudioSource& source(std::shared_ptr<AudioClip> clip, Vec3 at = Vec3(0)) {
    auto& o = scene().createObject("speaker");
    o.transform().setPosition(at);
    auto& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clip;
    return s;
  }

  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
      engine.frame(kFrame);
  }
  // Mixes seconds of frames and returns what was mixed (stereo).
  std::vector<float> record(double seconds) {
    audio->clearCapture();
    audio->setCapture(true);
    run(seconds);
    audio->setCapture(false);
    return audio->captured();
  }
  // The same after a tenth of a second, once OpenAL has ramped to changed gains.
  std::vector<float> settled(double seconds) {
    run(0.1);
    return record(seconds);
  }
};

}  // namespace sk::test
