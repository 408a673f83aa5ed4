// The synthesised sounds in assets/sounds load through the game's own loader and loop cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace sk {
namespace {

// Where the step from the last sample back to the first ranks among all steps, in percent:
// a click at the loop point would be at the very top.
double loopStepRank(const std::vector<int16_t>& s) {
  int seam = std::abs(int(s.front()) - int(s.back()));
  size_t below = 0;
  for (size_t i = 1; i < s.size(); ++i) below += std::abs(int(s[i]) - int(s[i - 1])) < seam;
  return 100.0 * double(below) / double(s.size() - 1);
}

double peak(const std::vector<int16_t>& s) {
  int m = 0;
  for (int16_t v : s) m = std::max(m, std::abs(int(v)));
  return m / 32768.0;
}

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return std::sqrt(sum / double(s.size())) / 32768.0;
}

TEST(GameSounds, EffectLoopsAreMonoAndSeamless) {
  // The engines are recorded well under full scale: eight of them idle side by side on the
  // grid with room above them for the race's other sounds.
  const struct {
    const char* name;
    double maxPeak;
  } loops[] = {{"engine_low_on", 0.4},
               {"engine_low_off", 0.4},
               {"engine_high_on", 0.4},
               {"engine_high_off", 0.4},
               {"skid", 1},
               {"tyre_squeal", 1},
               {"nitrous", 1}};
  for (auto [name, maxPeak] : loops) {
    SCOPED_TRACE(name);
    auto clip = loadClip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_GT(clip->length(), 1.0f);
    EXPECT_LT(clip->length(), 3.0f);
    EXPECT_GT(rms(clip->samples()), 0.02);
    EXPECT_LT(peak(clip->samples()), maxPeak);
    EXPECT_LT(loopStepRank(clip->samples()), 99.0);
  }
  // On throttle is the louder recording at both speeds.
  EXPECT_GT(rms(loadClip("engine_low_on")->samples()),
            1.5 * rms(loadClip("engine_low_off")->samples()));
  EXPECT_GT(rms(loadClip("engine_high_on")->samples()),
            1.5 * rms(loadClip("engine_high_off")->samples()));
}

TEST(GameSounds, MusicTracksAreStereoOggOfAMinuteOrMore) {
  for (const char* name : {"music_1", "music_2", "music_3", "music_4", "music_5"}) {
    SCOPED_TRACE(name);
    auto clip = loadClip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 32000);
    EXPECT_GE(clip->length(), 60.0f);
    EXPECT_LE(clip->length(), 80.0f);
    EXPECT_FALSE(clip->decoded());  // a playlist costs only the songs that play
    EXPECT_GT(rms(clip->samples()), 0.08);
    EXPECT_TRUE(clip->decoded());
    EXPECT_EQ(clip->samples().size(), clip->frames() * 2);
    clip->releaseDecoded();  // as after its upload to the device
    EXPECT_FALSE(clip->decoded());
    EXPECT_EQ(clip->samples().size(), clip->frames() * 2);
  }
}

TEST(GameSounds, AKeptStreamThatWillNotDecodePlaysAsSilenceOfItsLength) {
  AudioClip broken(2, 32000, 64000, std::vector<uint8_t>(4096, 0x5A));
  EXPECT_FLOAT_EQ(broken.length(), 2.0f);
  EXPECT_EQ(broken.samples().size(), 128000u);
  EXPECT_EQ(rms(broken.samples()), 0.0);
}

}  // namespace
}  // namespace sk
