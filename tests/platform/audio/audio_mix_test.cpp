// What the loopback mixer produces for sources, the listener and the audio clock.
#include "audio_fixture.h"
#include "platform/core/log.h"

namespace sk::test {
namespace {

using AudioMix = AudioSceneTest;

TEST_F(AudioMix, PitchScalesTheFrequency) {
  struct Case {
    float pitch, hz;
  } cases[] = {{1, 440}, {2, 880}, {0.5f, 220}};
  for (auto c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource& s = source(toneClip(440, 1));
    s.loop = true;
    s.pitch = c.pitch;
    s.play();
    auto left = channel(record(0.5), 0);
    EXPECT_NEAR(zeroCrossingHz(left, rate()), c.hz, c.hz * 0.01);
    scene().destroy(s.gameObject());
    run(kFrame);
  }
}

TEST_F(AudioMix, VolumeZeroAndListenerVolumeZeroAreSilence) {
  AudioSource& s = source(toneClip(440, 2));
  s.volume = 0;
  s.play();
  EXPECT_LT(rms(record(0.2)), 1e-5);
  s.volume = 1;
  double loud = rms(settled(0.2));
  EXPECT_GT(loud, 0.15);  // a centred tone of amplitude 0.49, less OpenAL's pan law
  s.volume = 0.5f;
  EXPECT_NEAR(rms(settled(0.2)) / loud, 0.5, 0.01);
  s.volume = 1;
  AudioListener::setVolume(engine, 0);
  EXPECT_LT(rms(settled(0.2)), 1e-5);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioMix, PausedListenerHoldsEverySourceAndResumesWhereItStopped) {
  AudioSource& s = source(toneClip(440, 3));
  s.play();
  run(0.5);
  float before = s.time();
  EXPECT_NEAR(before, 0.5, 0.02);
  AudioListener::setPause(engine, true);
  AudioSource& late = source(toneClip(660, 3));
  late.play();  // a play during the pause waits for its end
  auto paused = record(0.5);
  EXPECT_LT(rms(paused), 1e-5);
  EXPECT_NEAR(s.time(), before, 1e-3);
  EXPECT_NEAR(late.time(), 0, 1e-3);
  EXPECT_TRUE(s.isPlaying());
  AudioListener::setPause(engine, false);
  auto resumed = record(0.25);
  EXPECT_GT(rms(resumed), 0.2);
  EXPECT_NEAR(s.time(), before + 0.25, 0.02);
  EXPECT_NEAR(late.time(), 0.25, 0.02);
}

TEST_F(AudioMix, PlaybackPositionLandsWhereAsked) {
  // One second of silence, then a tone: starting at 0.75 s the tone comes after 0.25 s.
  AudioSource& s = source(toneClip(440, 1, 1));
  s.setTime(0.75f);
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
  s.play();
  auto left = channel(record(0.5), 0);
  EXPECT_NEAR(onset(left), 0.25 * rate(), 0.002 * rate());
  EXPECT_NEAR(s.time(), 1.25, 0.01);
  // Moved while playing; reading back gives the new place.
  s.setTime(0.2f);
  EXPECT_NEAR(s.time(), 0.2, 1e-3);
  left = channel(record(0.2), 0);
  EXPECT_LT(rms(left), 1e-5);  // still in the silent part
  // A clip that does not loop ends by itself.
  run(2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(AudioMix, ScheduledPlayStartsOnItsSampleOfTheAudioClock) {
  run(0.1);
  AudioSource& s = source(toneClip(440, 1));
  double start = AudioListener::dspTime(engine);
  EXPECT_NEAR(start, 0.1, 0.001);
  audio->clearCapture();
  audio->setCapture(true);
  s.playScheduled(start + 0.1234);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  run(0.5);
  audio->setCapture(false);
  auto left = channel(audio->captured(), 0);
  // The first sample that clears the threshold is one or two into the rising sine.
  long due = std::lround(std::ceil(0.1234 * rate()));
  EXPECT_GE(onset(left), due);
  EXPECT_LE(onset(left), due + 3);
  EXPECT_NEAR(AudioListener::dspTime(engine), start + 0.5, 0.001);
}

TEST_F(AudioMix, DistanceRollsOffLinearlyAndPansTowardsTheSource) {
  auto clip = toneClip(440, 2);
  AudioSource& s = source(clip, Vec3(0, 0, 5));
  s.spatialBlend = 1;
  s.minDistance = 10;
  s.maxDistance = 30;
  s.loop = true;
  s.play();
  double full = rms(settled(0.2));
  s.transform().setPosition(Vec3(0, 0, 20));  // halfway between min and max
  EXPECT_NEAR(rms(settled(0.2)) / full, 0.5, 0.01);
  s.transform().setPosition(Vec3(0, 0, 40));
  EXPECT_LT(rms(settled(0.2)), 1e-5);
  // To the listener's right (x right): the right channel carries it.
  s.transform().setPosition(Vec3(5, 0, 0));
  auto mix = settled(0.2);
  EXPECT_GT(rms(channel(mix, 1)), 3 * rms(channel(mix, 0)));
  // Turning the listener half round puts it on the left.
  listener->transform().setRotation(angleAxis(180, Vec3(0, 1, 0)));
  mix = settled(0.2);
  EXPECT_GT(rms(channel(mix, 0)), 3 * rms(channel(mix, 1)));
  // A 2D source ignores all of it.
  s.spatialBlend = 0;
  s.transform().setPosition(Vec3(0, 0, 400));
  EXPECT_NEAR(rms(settled(0.2)) / full, 1, 0.01);
}

TEST_F(AudioMix, DopplerRaisesThePitchOfAnApproachingSource) {
  AudioSource& s = source(toneClip(440, 3), Vec3(0, 0, 200));
  s.spatialBlend = 1;
  s.maxDistance = 1000;
  s.loop = true;
  s.dopplerLevel = 1;
  s.play();
  run(kFrame);
  // 34.3 m/s towards the listener: about 440 * 343 / (343 - 34.3) = 489 Hz.
  audio->clearCapture();
  audio->setCapture(true);
  for (int i = 0; i < 30; ++i) {
    s.transform().setPosition(s.transform().position() - Vec3(0, 0, 34.3f * kFrame));
    engine.frame(kFrame);
  }
  audio->setCapture(false);
  EXPECT_NEAR(zeroCrossingHz(channel(audio->captured(), 0), rate()), 489, 5);
  s.dopplerLevel = 0;
  auto still = record(0.3);  // not moving any more either way
  EXPECT_NEAR(zeroCrossingHz(channel(still, 0), rate()), 440, 3);
}

TEST_F(AudioMix, SourcesComeAndGoCheaplyThroughThePool) {
  auto clip = toneClip(440, 1);
  for (int round = 0; round < 3; ++round) {
    std::vector<AudioSource*> made;
    for (int i = 0; i < 40; ++i) {
      made.push_back(&source(clip));
      made.back()->loop = true;
      made.back()->play();
    }
    run(kFrame);
    EXPECT_EQ(audio->voicesInUse(), 40u);
    for (auto* s : made) scene().destroy(*s);
    run(kFrame);
    EXPECT_EQ(audio->voicesInUse(), 0u);
  }
  // More sources than voices: the rest play silently, and nothing breaks.
  int warnings = 0;
  int sink =
      addLogSink([&](LogLevel l, const std::string&) { warnings += l == LogLevel::Warning; });
  for (int i = 0; i < 300; ++i) {
    AudioSource& s = source(clip);
    s.volume = 0.01f;
    s.play();
  }
  run(0.1);
  removeLogSink(sink);
  EXPECT_EQ(warnings, 1);
  EXPECT_LE(audio->voicesInUse(), 255u);
}

TEST_F(AudioMix, PlayOnAwakeAndTheComponentLifeCycle) {
  auto& o = scene().createObject("radio");
  o.setActive(false);
  auto& s = o.addComponent<AudioSource>();
  s.clip = toneClip(440, 2);
  EXPECT_FALSE(s.isPlaying());
  o.setActive(true);  // enabled: plays on its own
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(rms(record(0.1)), 0.2);
  o.setActive(false);  // disabled: stops
  EXPECT_FALSE(s.isPlaying());
  EXPECT_LT(rms(record(0.1)), 1e-5);
  // Pause, then play resumes rather than restarting.
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  run(0.5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(s.time(), 0.4);
  s.pause();
  float at = s.time();
  run(0.2);
  EXPECT_NEAR(s.time(), at, 1e-3);
  s.play();
  run(0.2);
  EXPECT_NEAR(s.time(), at + 0.2, 0.02);
  // Another clip stops the source.
  s.setClip(toneClip(220, 1));
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioWithoutDevice, TheApiWorksSilently) {
  Engine engine;
  AudioEngine audio(engine, AudioOutput::None);
  engine.addModule(&audio);
  AudioSource* s = nullptr;
  engine.registerScene("quiet", [&](Scene& sc) {
    auto& o = sc.createObject("a");
    s = &o.addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = toneClip(440, 0.5f);
  });
  ASSERT_TRUE(engine.loadSceneNow("quiet"));
  s->pitch = 2;
  s->play();
  for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
  EXPECT_NEAR(s->time(), 0.2, 0.01);  // the position runs at the pitch
  EXPECT_NEAR(AudioListener::dspTime(engine), 0.1, 1e-6);
  AudioListener::setPause(engine, true);
  for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
  EXPECT_NEAR(s->time(), 0.2, 0.01);
  AudioListener::setPause(engine, false);
  for (int i = 0; i < 12; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(s->isPlaying());  // the clip ran out
  s->playScheduled(AudioListener::dspTime(engine) + 0.05);
  engine.frame(1.0f / 60);
  EXPECT_NEAR(s->time(), 0, 1e-6);
  for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
  EXPECT_GT(s->time(), 0.05);
  engine.removeModule(&audio);
}

}  // namespace
}  // namespace sk::test

namespace sk::test {
namespace {

TEST(AudioOutputs, SpeakersFallBackToLoopbackAndOnlyOneEngineHoldsTheDevice) {
  Engine a, b;
  AudioEngine first(a, AudioOutput::Speakers);
  EXPECT_NE(first.output(), AudioOutput::None);  // speakers here, or the loopback mixer
  int warnings = 0;
  int sink =
      addLogSink([&](LogLevel l, const std::string&) { warnings += l == LogLevel::Warning; });
  AudioEngine second(b, AudioOutput::Loopback);
  removeLogSink(sink);
  EXPECT_EQ(second.output(), AudioOutput::None);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(a.service<AudioEngine>(), &first);
  EXPECT_EQ(b.service<AudioEngine>(), &second);
}

TEST_F(AudioMix, ASongLetsGoOfItsSamplesOnceUploadedAndOfItsBufferOnceAnotherSongPlays) {
  auto first = loadClip("music_1"), second = loadClip("music_2");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->keptEncoded());
  AudioSource& s = source(first);
  s.play();
  run(0.2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(first->decoded());  // the device holds the only decoded copy
  EXPECT_EQ(audio->songBuffersHeld(), 1u);
  EXPECT_GT(rms(record(0.3)), 0.02);
  s.setClip(second);
  s.play();
  run(0.2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio->songBuffersHeld(), 1u);  // the first song's buffer went
  EXPECT_GT(rms(record(0.3)), 0.02);
}

}  // namespace
}  // namespace sk::test
