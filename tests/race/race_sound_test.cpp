// What a race sounds like: a shipped map driven by the autopilot, mixed by OpenAL Soft's
// loopback device. The same race is mixed three times, the same to the sample but for the
// group faders: everything; the effects muted; the effects and the music muted. Their
// differences give each part of the mix alone: the race's event sounds, the music, the
// engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/autopilot.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "race/GameManager.h"
#include "race/raceSounds.h"
#include "support/mix_measures.h"
#include "support/prefs_dir.h"
#include "vehicle/carSounds.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

using sk::test::dbfs;
using sk::test::mixMinus;
using sk::test::mixPeak;
using sk::test::mixRms;

constexpr float kFrame = 1.0f / 60;
// The countdown and half a minute of racing (the autopilot's hard corners squeal), then the
// finish and the results' jingle.
constexpr int kRaceFrames = 2100;
constexpr int kResultsFrames = 150;

struct Event {
  std::string what;
  size_t frame;  // sample frame of the mix where its sound starts
};

struct RaceMix {
  std::vector<float> stereo;  // interleaved
  std::vector<Event> events;
  int rate = 0;
};

// The sound events of the player's car and the race, as the components count them.
class EventLog {
 public:
  void note(sk::Scene& s, size_t at, std::vector<Event>& out) {
    auto* race = s.findObjectOfType<raceSounds>();
    carSounds* car = nullptr;
    if (sk::GameObject* p = s.findWithTag("Player")) car = p->getComponent<carSounds>();
    if (!race || !car) return;
    auto count = [&](const char* what, int now, int& seen) {
      if (now > seen) out.push_back({what, at});
      seen = now;
    };
    count("countdown beep", race->beepsPlayed(), beeps_);
    count("GO", race->goPlayed(), go_);
    count("results jingle", race->jinglePlayed(), jingle_);
    count("gear shift", car->shiftsPlayed(), shifts_);
    count("impact", car->impactsPlayed(), impacts_);
    // A loop counts when it swells past half its level from (nearly) silent.
    swell("nitrous", car->nitrousLevel(), nitrousOn_, at, out);
    swell("tyre squeal", car->squealLevel(), squealOn_, at, out);
  }

 private:
  static void swell(const char* what, float level, bool& on, size_t at, std::vector<Event>& out) {
    if (!on && level > 0.5f) out.push_back({what, at});
    if (level > 0.5f) on = true;
    if (level < 0.1f) on = false;
  }

  int beeps_ = 0, go_ = 0, jingle_ = 0, shifts_ = 0, impacts_ = 0;
  bool nitrousOn_ = false, squealOn_ = false;
};

RaceMix mixRace(bool effects, bool music) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  sk::AudioEngine audio(engine, sk::AudioOutput::Loopback);
  EXPECT_EQ(audio.output(), sk::AudioOutput::Loopback);
  engine.addModule(&audio);
  sk::Input input;
  engine.setService(&input);
  engine.addModule(&input);
  Autopilot pilot(input);
  engine.addModule(&pilot);
  audio.setGroupVolume(sk::AudioGroup::Effects, effects ? 1 : 0);
  audio.setGroupVolume(sk::AudioGroup::Music, music ? 1 : 0);

  RaceMix mix;
  mix.rate = audio.sampleRate();
  EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
  audio.setCapture(true);
  EventLog log;
  for (int i = 0; i < kRaceFrames + kResultsFrames; ++i) {
    if (i == kRaceFrames) {
      GameManager* m = engine.scene().findObjectOfType<GameManager>();
      if (m && m->RR) m->RR->hasFinished = true;  // across the line: the results come up
    }
    const size_t at = audio.captured().size() / 2;
    engine.frame(kFrame);
    log.note(engine.scene(), at, mix.events);
  }
  mix.stereo = audio.captured();
  engine.removeModule(&pilot);
  engine.removeModule(&input);
  engine.removeModule(&audio);
  return mix;
}

class RaceSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    all = new RaceMix(mixRace(true, true));
    noEffects = new RaceMix(mixRace(false, true));
    enginesOnly = new RaceMix(mixRace(false, false));
  }
  static void TearDownTestSuite() {
    delete all;
    delete noEffects;
    delete enginesOnly;
  }
  static RaceMix* all;
  static RaceMix* noEffects;
  static RaceMix* enginesOnly;
};
RaceMix* RaceSound::all = nullptr;
RaceMix* RaceSound::noEffects = nullptr;
RaceMix* RaceSound::enginesOnly = nullptr;

TEST_F(RaceSound, TheMixNeverReachesFullScale) {
  ASSERT_GT(all->stereo.size(), size_t(all->rate) * 30);
  const double p = mixPeak(all->stereo, 0, all->stereo.size() / 2);
  std::printf("race mix: peak %.1f dBFS, rms %.1f dBFS\n", dbfs(p),
              dbfs(mixRms(all->stereo, 0, all->stereo.size() / 2)));
  EXPECT_LT(p, 1.0) << "clipped samples in the race's mix";
}

TEST_F(RaceSound, EveryEventStandsSixDecibelsAboveTheEngines) {
  // The three mixes are the same race: the events happen on the same frames.
  ASSERT_EQ(all->events.size(), enginesOnly->events.size());
  const std::vector<float> events = mixMinus(all->stereo, noEffects->stereo);
  const std::vector<float>& engines = enginesOnly->stereo;
  const size_t window = static_cast<size_t>(0.3 * all->rate);
  std::vector<std::string> heard;
  for (const Event& e : all->events) {
    SCOPED_TRACE(e.what + " at " + std::to_string(double(e.frame) / all->rate) + " s");
    const double own = dbfs(mixPeak(events, e.frame, e.frame + window));
    const double engine = dbfs(mixRms(engines, e.frame, e.frame + window));
    std::printf("%-15s %6.2f s  peak %6.1f dBFS  engines %6.1f dBFS rms\n", e.what.c_str(),
                double(e.frame) / all->rate, own, engine);
    EXPECT_GE(own - engine, 6.0);
    if (std::find(heard.begin(), heard.end(), e.what) == heard.end()) heard.push_back(e.what);
  }
  for (const char* what :
       {"countdown beep", "GO", "gear shift", "nitrous", "tyre squeal", "results jingle"})
    EXPECT_NE(std::find(heard.begin(), heard.end(), what), heard.end()) << what << " never came";
}

TEST_F(RaceSound, TheMusicSitsUnderTheEffectsAndBesideTheEngines) {
  const std::vector<float> music = mixMinus(noEffects->stereo, enginesOnly->stereo);
  const std::vector<float> events = mixMinus(all->stereo, noEffects->stereo);
  const size_t window = static_cast<size_t>(0.3 * all->rate);
  for (const Event& e : all->events) {
    SCOPED_TRACE(e.what + " at " + std::to_string(double(e.frame) / all->rate) + " s");
    EXPECT_GE(dbfs(mixPeak(events, e.frame, e.frame + window)) -
                  dbfs(mixRms(music, e.frame, e.frame + window)),
              6.0);
  }
  // Neither covers the other over the race: the music is heard, a little under the engines.
  const size_t end = music.size() / 2;
  const double musicRms = dbfs(mixRms(music, 0, end));
  const double engineRms = dbfs(mixRms(enginesOnly->stereo, 0, end));
  std::printf("music %.1f dBFS rms, engines %.1f dBFS rms\n", musicRms, engineRms);
  EXPECT_LE(musicRms, engineRms + 3);
  EXPECT_GE(musicRms, engineRms - 10);
}

}  // namespace
}  // namespace game::test
