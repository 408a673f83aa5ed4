// How the GUI answers a press and a scene change: a held button squeezes and springs back
// after its click, every press clicks through the real audio engine (also while the game's
// sounds are paused), and a scene asked for by the game is covered, then fades in.
#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "platform/ui/button.h"
#include "platform/ui/dial.h"
#include "platform/ui/gui.h"
#include "platform/ui/press_feedback.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

TEST(PressFeedback, AHeldButtonSqueezesAndAClickedOneSpringsBackInTime) {
  int a = 0, b = 0;
  const GameObject* objA = reinterpret_cast<const GameObject*>(&a);
  const GameObject* objB = reinterpret_cast<const GameObject*>(&b);
  PressFeedback f;
  EXPECT_EQ(f.scaleOf(objA, false, 0), 1);
  EXPECT_EQ(f.scaleOf(objA, true, 0), PressFeedback::kSqueeze);
  f.clicked(objA, 10);
  const float half = 10 + PressFeedback::kSpringBack / 2;
  EXPECT_FLOAT_EQ(f.scaleOf(objA, false, 10), PressFeedback::kSqueeze);
  EXPECT_GT(f.scaleOf(objA, false, half), PressFeedback::kSqueeze);
  EXPECT_LT(f.scaleOf(objA, false, half), 1);
  EXPECT_EQ(f.scaleOf(objA, false, 10 + PressFeedback::kSpringBack), 1);
  EXPECT_EQ(f.scaleOf(objB, false, half), 1);  // only the pressed one
}

TEST(Dial, ValuesMapOntoItsArcAndStopAtItsEnds) {
  Dial d;  // 0..10000 from 212 down to -31 degrees
  EXPECT_FLOAT_EQ(d.angleOf(0), 212);
  EXPECT_FLOAT_EQ(d.angleOf(10000), -31);
  EXPECT_FLOAT_EQ(d.angleOf(5000), 90.5f);
  EXPECT_FLOAT_EQ(d.angleOf(-300), 212);
  EXPECT_FLOAT_EQ(d.angleOf(12000), -31);
  d.maxValue = d.minValue;
  EXPECT_FLOAT_EQ(d.angleOf(5), 212);
}

// A screen drawn with the immediate-mode GUI (a pause overlay, the test track's buttons).
class ImmediateButton : public Component {
 public:
  int clicks = 0;
  void onGui() override {
    if (gui::button({100, 100, 200, 80}, "GO")) ++clicks;
  }
};

class PressFeelTest : public UiTest {
 protected:
  AudioEngine audio{engine, AudioOutput::Loopback};
  int clicks = 0;

  void SetUp() override { engine.addModule(&audio); }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&audio);
  }

  GameObject& button() {
    GameObject& c = makeCanvas();
    GameObject& b = makeRect(c, "ok", {0, 0}, {300, 100});
    b.addComponent<Button>().addListener([this] { ++clicks; });
    return b;
  }
};

TEST_F(PressFeelTest, EveryPressClicksAloudAlsoWhileTheGameIsPaused) {
  if (audio.output() != AudioOutput::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
  button();
  frame();
  audio.setCapture(true);
  tapAt(px({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(audio.interfaceSoundsPlayed(), 1);
  frame();
  float loudest = 0;
  for (float s : audio.captured()) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.05f);
  // The pause menu holds the game's sounds; its buttons still click.
  audio.setListenerPaused(true);
  audio.clearCapture();
  tapAt(px({0, 0}));
  frame();
  EXPECT_EQ(audio.interfaceSoundsPlayed(), 2);
  loudest = 0;
  for (float s : audio.captured()) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.05f);
  // A press that misses the button clicks nothing; an immediate-mode button clicks too.
  auto& immediate = scene().createObject("overlay").addComponent<ImmediateButton>();
  tapAt(px({700, 400}));
  EXPECT_EQ(audio.interfaceSoundsPlayed(), 2);
  tapAt({200, 140});
  EXPECT_EQ(immediate.clicks, 1);
  EXPECT_EQ(audio.interfaceSoundsPlayed(), 3);
}

TEST_F(PressFeelTest, ASceneTheGameAsksForIsCoveredThenFadesIn) {
  engine.registerScene("next", [](Scene& s) { s.createObject("x"); });
  ASSERT_TRUE(engine.loadSceneNow("next"));  // start-up and tests: no fade
  frame();
  EXPECT_EQ(gui.stats().fadeAlpha, 0);
  ASSERT_TRUE(engine.loadScene("next"));
  frame();  // the frame that asked: already the loading screen's colour
  EXPECT_EQ(gui.stats().fadeAlpha, 1);
  float last = 1;
  int frames = 0;
  for (; frames < 120; ++frames) {
    frame();
    float a = gui.stats().fadeAlpha;
    EXPECT_LE(a, last);
    last = a;
    if (a == 0) break;
  }
  EXPECT_GT(frames, 5);   // a fade, not a cut
  EXPECT_LT(frames, 40);  // and a short one (0.35 s)
}

}  // namespace
}  // namespace sk::test
