// The simple pause on the real audio engine (OpenAL Soft's loopback mixer): paused, the music
// plays on silently; resumed, it is heard again from where it has got to.
#include "platform/audio/audio_fixture.h"
#include "platform/ui/button.h"
#include "utilities/PauseManager.h"

namespace game::test {
namespace {

class PauseManagerTest : public sk::test::AudioSceneTest {
 protected:
  sk::Button* pause = nullptr;
  sk::Button* resume = nullptr;
  sk::Button* resume2 = nullptr;

  void SetUp() override {
    AudioSceneTest::SetUp();
    auto& o = scene().createObject("pauseManager");
    auto& m = o.addComponent<PauseManager>();
    auto button = [&](const char* name) {
      return &scene().createObject(name, &o.transform()).addComponent<sk::Button>();
    };
    m.pauseButton = pause = button("pause");
    m.resumeButton = resume = button("resume");
    m.resumeButton2 = resume2 = button("resume2");
    run(kFrame);
  }
};

TEST_F(PauseManagerTest, MusicPlaysOnMutedWhilePausedAndIsHeardAgainFromEitherResume) {
  sk::AudioSource& music = source(sk::test::toneClip(440, 10));
  music.play();
  const double loud = sk::test::rms(settled(0.3));
  ASSERT_GT(loud, 0.15);
  for (sk::Button* resumeWith : {resume, resume2}) {
    SCOPED_TRACE(resumeWith->gameObject().name);
    pause->click();
    pause->click();  // twice does no harm
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_EQ(sk::AudioListener::volume(engine), 0);
    EXPECT_FALSE(sk::AudioListener::pause(engine));
    const float at = music.time();
    EXPECT_LT(sk::test::rms(settled(0.5)), 1e-4);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), at + 0.6f, 0.05f);  // it went on, unheard
    resumeWith->click();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_EQ(sk::AudioListener::volume(engine), 1);
    EXPECT_NEAR(sk::test::rms(settled(0.3)) / loud, 1, 0.05);
  }
}

TEST_F(PauseManagerTest, LeavingTheScenePausedHandsTheNextOneARunningClock) {
  pause->click();
  ASSERT_EQ(engine.time().timeScale, 0);
  ASSERT_TRUE(engine.loadSceneNow("audioScene"));
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(sk::AudioListener::volume(engine), 1);
}

}  // namespace
}  // namespace game::test
