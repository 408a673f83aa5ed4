// The looping recordings run on through their seams in the loopback mix: at the speeds the
// engine sound plays them, the mixed signal is no sharper where a loop starts again than
// anywhere else in it. A tone cut off mid-cycle shows what a seam that clicks looks like.
#include <algorithm>
#include <cmath>

#include "audio_fixture.h"

namespace sk::test {
namespace {

using LoopSeams = AudioSceneTest;

// Steps between neighbouring samples.
std::vector<float> steps(const std::vector<float>& x) {
  std::vector<float> d;
  for (size_t i = 1; i < x.size(); ++i) d.push_back(std::fabs(x[i] - x[i - 1]));
  return d;
}

float percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<size_t>(p / 100 * double(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// The sharpest step within a few samples of each point where the loop starts again, against
// the 99.9th percentile of all steps: above it, the seam clicks.
struct SeamMeasure {
  float worstSeam = 0;
  float ordinary = 0;
};

SeamMeasure measureSeams(const std::vector<float>& left, double loopFrames) {
  SeamMeasure m;
  std::vector<float> d = steps(left);
  m.ordinary = percentile(d, 99.9);
  for (double at = loopFrames; at + 8 < double(d.size()); at += loopFrames) {
    auto c = static_cast<size_t>(std::lround(at));
    for (size_t i = c - 4; i <= c + 4; ++i) m.worstSeam = std::max(m.worstSeam, d[i]);
  }
  return m;
}

TEST_F(LoopSeams, EngineAndTyreLoopsRunOnThroughTheirSeams) {
  struct Case {
    const char* clip;
    float pitch;
  };
  // The engine's pitches from idle to the limiter (the low recordings up to the ceiling, the
  // high ones at a quarter of it), the tyres and the nitrous as they play.
  const Case cases[] = {{"engine_low_on", 1},
                        {"engine_low_on", 2.6f},
                        {"engine_low_off", 1.7f},
                        {"engine_high_on", 0.45f},
                        {"engine_high_on", 1.17f},
                        {"engine_high_off", 0.8f},
                        {"tyre_squeal", 1},
                        {"skid", 1},
                        {"nitrous", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clip << " at pitch " << c.pitch);
    std::shared_ptr<AudioClip> clip = loadClip(c.clip);
    ASSERT_TRUE(clip);
    AudioSource& s = source(clip);
    s.loop = true;
    s.pitch = c.pitch;
    audio->clearCapture();
    audio->setCapture(true);
    s.play();
    const double loopFrames = double(clip->frames()) * rate() / clip->sampleRate() / c.pitch;
    run(3.2 * loopFrames / rate());
    audio->setCapture(false);
    SeamMeasure m = measureSeams(channel(audio->captured(), 0), loopFrames);
    EXPECT_GT(m.ordinary, 0);
    EXPECT_LE(m.worstSeam, m.ordinary);
    scene().destroy(s.gameObject());
    run(kFrame);
  }
}

TEST_F(LoopSeams, ATonePastAWholeCycleClicksAtItsSeam) {
  // 440 Hz for 0.2505 s: the loop ends a little past a whole cycle and jumps back.
  std::shared_ptr<AudioClip> clip = toneClip(440, 0.2505f);
  AudioSource& s = source(clip);
  s.loop = true;
  audio->clearCapture();
  audio->setCapture(true);
  s.play();
  run(0.8);
  audio->setCapture(false);
  SeamMeasure m = measureSeams(channel(audio->captured(), 0), double(clip->frames()));
  EXPECT_GT(m.worstSeam, 2 * m.ordinary);
}

}  // namespace
}  // namespace sk::test
