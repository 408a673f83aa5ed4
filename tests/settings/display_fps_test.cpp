// The frame-rate read-out: its text for given frame times, the band's height and the smoothing,
// also while the game is paused.
#include "settings/Display_FPS.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "settings_fixture.h"

namespace game::test {
namespace {

TEST(DisplayFpsText, ShowsMillisecondsWithOneDecimalAndWholeFramesPerSecond) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{0.0166f, "16.6 ms (60 fps)"},   {0.02f, "20.0 ms (50 fps)"},
               {0.00025f, "0.3 ms (4000 fps)"}, {0.1f, "100.0 ms (10 fps)"},
               {1.5f, "1500.0 ms (1 fps)"},     {0.0f, "0.0 ms (Infinity fps)"}};
  // 0.0166 s is 60.2 frames a second, shown as 60, and 1.5 s is 0.67, shown as 1. A frame time of
  // zero gives an infinite rate, which has its own text.
  for (const Case& c : cases) EXPECT_EQ(Display_FPS::text(c.seconds), c.text) << c.seconds;
  // The band is a fifteenth of the screen's height, rounded down: 1080 gives 72, 29 gives 1 and 14
  // gives 0.
  for (auto [h, band] : {std::pair{1080, 72}, {2400, 160}, {29, 1}, {14, 0}})
    EXPECT_EQ(Display_FPS::bandHeight(h), band) << h;
}

TEST_F(SettingsTest, TheReadOutSmoothsTheFrameTimeAndKeepsRisingWhilePaused) {
  engine.registerScene("fps",
                       [](sk::Scene& s) { s.createObject("fps").addComponent<Display_FPS>(); });
  ASSERT_TRUE(engine.loadSceneNow("fps"));
  auto& d = *engine.scene().findObjectOfType<Display_FPS>();
  EXPECT_EQ(d.smoothedFrameTime(), 0);
  // Each frame closes a tenth of the gap, so after 22 frames 0.9 to the power 22, about 0.098, of
  // it is left.
  for (int i = 0; i < 22; ++i) engine.frame(0.02f);
  EXPECT_NEAR(d.smoothedFrameTime(), 0.02f * 0.9f, 0.0005f) << "about 90 % after 22 frames";
  engine.time().timeScale = 0;
  float before = d.smoothedFrameTime();
  engine.frame(0.02f);
  // At time scale 0 the frame counts as zero seconds, so the smoothed time drops by a tenth and
  // the rate shown goes up.
  EXPECT_FLOAT_EQ(d.smoothedFrameTime(), before * 0.9f);
}

}  // namespace
}  // namespace game::test
