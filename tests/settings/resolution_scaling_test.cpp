// The resolution scaling controls: the rounding of scaled sizes, the generated step buttons, the
// percentage buttons and the slider, each re-applying its stored factor at start.
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "settings/ResolutionButtons.h"
#include "settings/ResolutionManager.h"
#include "settings/ResolutionSlider.h"
#include "settings/graphics_apply.h"
#include "settings/scaled_size.h"
#include "settings_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

using namespace settings;

// Two conversions are compared: scaledPixels rounds to the nearest pixel, with halves going to the
// even number, while resolutionQualitySize cuts the fraction off.
TEST(ScaledSize, RoundsHalvesToEvenAndTruncatesTheQualityTable) {
  // 540.5 goes down to 540 and 541.5 goes up to 542, both to the even neighbour.
  EXPECT_EQ(scaledPixels(1081, 0.5f), 540);
  EXPECT_EQ(scaledPixels(1083, 0.5f), 542);
  EXPECT_EQ(scaledPixels(1080, 0.7f), 756);
  EXPECT_EQ(scaledPixels(2400, 0.7f), 1680);
  int w = 0, h = 0;
  ASSERT_TRUE(resolutionQualitySize(1, 1080, 334, w, h));
  EXPECT_EQ(w, 756);
  EXPECT_EQ(h, 233) << "334 x 0.7 is truncated, not rounded to 234";
  // Index 2 halves the size. The height tells the two conversions apart: 1.5 is cut to 1, where
  // rounding to even would give 2.
  ASSERT_TRUE(resolutionQualitySize(2, 1081, 3, w, h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 1);
  EXPECT_FALSE(resolutionQualitySize(3, 1080, 1080, w, h));
  EXPECT_FALSE(resolutionQualitySize(-1, 1080, 1080, w, h));
  // An index outside 0 to 3 gives -1, which stays distinct from 0 samples, the valid choice of no
  // multisampling.
  for (auto [index, samples] : {std::pair{0, 0}, {1, 2}, {2, 4}, {3, 8}, {4, -1}, {-1, -1}})
    EXPECT_EQ(antiAliasingSamples(index), samples) << index;
}

// A scale belongs to the nearest tenth, and has a step only if that tenth lies within 0.5 to 1.0.
// So 0.74 selects 0.7, but 1.06 is nearest to 1.1 and gets -1, as do NaN and infinity.
TEST(ScaledSize, StoredScalesSelectTheNearestStep) {
  struct Case {
    float scale;
    int step;  // index into 0.5 .. 1.0; -1 none
  } cases[] = {{0.5f, 0},   {0.74f, 2},  {0.75f, 3}, {0.65f, 1},          {1.0f, 5},
               {0.45f, -1}, {1.06f, -1}, {2.0f, -1}, {std::nanf(""), -1}, {INFINITY, -1}};
  for (const Case& c : cases) EXPECT_EQ(ResolutionManager::stepIndex(c.scale), c.step) << c.scale;
  // These buttons start at 60 %, not at the 50 % of ResolutionManager's steps, so the same index
  // means a different factor in the two classes.
  EXPECT_FLOAT_EQ(ResolutionButtons::factorOf(0), 0.6f);
  EXPECT_FLOAT_EQ(ResolutionButtons::factorOf(4), 1.0f);
  EXPECT_FLOAT_EQ(ResolutionButtons::factorOf(5), 1.1f);
}

class ResolutionTest : public SettingsTest {
 public:
  static sk::GameObject& uiObject(sk::Scene& s, const char* name, sk::GameObject* parent) {
    auto& o = s.createObject(name, parent ? &parent->transform() : nullptr);
    o.addComponent<sk::RectTransform>().sizeDelta = {120, 60};
    return o;
  }
  // The size the screen has after the requests of this frame.
  std::pair<int, int> size() {
    // A requested size shows only after a frame, so each call to size() also moves the game on by
    // one.
    frame();
    return {sk::screen::width(), sk::screen::height()};
  }
};

TEST_F(ResolutionTest, StepButtonsAreGeneratedAndRenderAtTheirShareOfTheDisplay) {
  engine.registerScene("steps", [](sk::Scene& s) {
    auto& parent = uiObject(s, "steps", nullptr);
    auto& tmpl = uiObject(s, "template", nullptr);
    tmpl.addComponent<sk::Button>();
    uiObject(s, "label", &tmpl).addComponent<sk::Text>();
    // The template is inactive and sits outside the button parent, so the checks below see only
    // generated buttons, which must have been made active.
    tmpl.setActive(false);
    auto& m = s.createObject("manager").addComponent<ResolutionManager>();
    m.resolutionButtonTemplate = &tmpl;
    m.buttonParent = &parent;
  });
  ASSERT_TRUE(engine.loadSceneNow("steps"));
  // Starting from another size, in full screen, makes the manager's own request visible: both the
  // size and the mode have to change.
  sk::screen::requestResolution(500, 500, true);
  frame();
  EXPECT_EQ(size(), std::make_pair(kW, kH)) << "a fresh store re-applies 100 %";
  EXPECT_FALSE(sk::screen::fullscreen());
  EXPECT_FLOAT_EQ(store().getFloat(kResolutionScale), 1.0f);
  sk::GameObject* parent = engine.scene().find("steps");
  ASSERT_EQ(parent->transform().childCount(), 6u);
  const char* labels[] = {"50%", "60%", "70%", "80%", "90%", "100%"};
  for (size_t i = 0; i < 6; ++i) {
    sk::GameObject& b = parent->transform().child(i)->gameObject();
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(b.getComponentInChildren<sk::Text>()->text, labels[i]);
  }
  parent->transform().child(2)->gameObject().getComponent<sk::Button>()->click();
  EXPECT_EQ(size(), std::make_pair(756, 1680));
  EXPECT_EQ(store().getFloat(kResolutionScale), 0.7f);
  EXPECT_EQ(engine.scene().findObjectOfType<ResolutionManager>()->currentStep(), 2);

  // A stored scale of no step requests nothing, stores nothing; the buttons still work.
  store().setFloat(kResolutionScale, 2.0f);
  // The scale 2.0 has no step, so the screen keeps the 756 x 1680 of the earlier click, and the
  // single log line is the only trace of the stored value.
  sk::test::LogCapture log;
  ASSERT_TRUE(engine.loadSceneNow("steps"));
  frame();
  EXPECT_EQ(size(), std::make_pair(756, 1680));
  EXPECT_EQ(store().getFloat(kResolutionScale), 2.0f);
  EXPECT_EQ(log.count("resolutionScale"), 1);
  engine.scene()
      .find("steps")
      ->transform()
      .child(0)
      ->gameObject()
      .getComponent<sk::Button>()
      ->click();
  // Half of the full 1080 x 2400, not of the 756 x 1680 shown before the click, so scales do not
  // compound.
  EXPECT_EQ(size(), std::make_pair(540, 1200));
}

TEST_F(ResolutionTest, PercentageButtonsScaleTheSizeMeasuredAtStart) {
  store().setFloat(kResolutionPercentage, 0.8f);
  engine.registerScene("percent", [](sk::Scene& s) {
    auto& r = s.createObject("buttons").addComponent<ResolutionButtons>();
    // A button's position in this list selects its factor: 0 is 60 %, 4 is 100 % and 5 is 110 %.
    for (int i = 0; i < 6; ++i)
      r.resolutionButtons.emplace_back(&uiObject(s, "b", nullptr).addComponent<sk::Button>());
  });
  ASSERT_TRUE(engine.loadSceneNow("percent"));
  frame();
  EXPECT_EQ(size(), std::make_pair(864, 1920)) << "the stored 80 % re-applied";
  auto& r = *engine.scene().findObjectOfType<ResolutionButtons>();
  r.resolutionButtons[0]->click();
  // 0.6 of 1080 x 2400. Taking it from the current 864 x 1920 would give a width of about 518.
  EXPECT_EQ(size(), std::make_pair(648, 1440));
  EXPECT_FLOAT_EQ(store().getFloat(kResolutionPercentage), 0.6f);
  r.resolutionButtons[4]->click();
  EXPECT_EQ(size(), std::make_pair(kW, kH));
  sk::test::LogCapture log;
  r.resolutionButtons[5]->click();  // 110 %: more than the display, clamped by the platform
  EXPECT_EQ(size(), std::make_pair(kW, kH));
  EXPECT_EQ(log.count("screen: resolution 1188x2640"), 1);
  // Only the screen size is clamped; the stored factor remains 1.1.
  EXPECT_FLOAT_EQ(store().getFloat(kResolutionPercentage), 1.1f);

  // The screen is already at full size here, so the size check shows that NaN does no harm to it,
  // and the log count shows that the value was noticed.
  store().setFloat(kResolutionPercentage, std::nanf(""));
  ASSERT_TRUE(engine.loadSceneNow("percent"));
  frame();
  EXPECT_EQ(size(), std::make_pair(kW, kH));
  EXPECT_EQ(log.count("ResolutionButtons"), 1);
}

TEST_F(ResolutionTest, TheSliderNeverGoesBelowHalf) {
  engine.registerScene("slider", [](sk::Scene& s) {
    auto& sl = uiObject(s, "slider", nullptr).addComponent<sk::Slider>();
    // The slider itself allows 0.25, so the limit of one half has to come from ResolutionSlider.
    sl.minValue = 0.25f;
    sl.maxValue = 1.0f;
    s.createObject("scaler").addComponent<ResolutionSlider>().slider = &sl;
  });
  ASSERT_TRUE(engine.loadSceneNow("slider"));
  frame();
  EXPECT_EQ(size(), std::make_pair(kW, kH)) << "a fresh store: the whole captured size";
  EXPECT_FLOAT_EQ(store().getFloat(kResolutionSliderValue), 1.0f);
  sk::Slider& sl = *engine.scene().find("slider")->getComponent<sk::Slider>();
  for (float v : {0.3f, 0.5f}) {
    // Moving to 0.9 first makes the second pass a real change, since the first leaves the slider
    // at 0.5.
    sl.setValue(0.9f);
    sl.setValue(v);
    // The slider is moved back as well, so its handle, the screen and the stored value agree on
    // 0.5 even when 0.3 was asked for.
    EXPECT_FLOAT_EQ(sl.value(), 0.5f) << v;
    EXPECT_EQ(size(), std::make_pair(540, 1200)) << v;
    EXPECT_FLOAT_EQ(store().getFloat(kResolutionSliderValue), 0.5f);
  }
  sl.setValue(0.75f);
  EXPECT_EQ(size(), std::make_pair(810, 1800));
  // The next start gives the slider its stored value and applies it.
  ASSERT_TRUE(engine.loadSceneNow("slider"));
  frame();
  EXPECT_FLOAT_EQ(engine.scene().find("slider")->getComponent<sk::Slider>()->value(), 0.75f);
  // The screen was already 810 x 1800 before this start. Three quarters of that would be about 608
  // x 1350, so the unchanged size shows that a restart does not shrink the picture again.
  EXPECT_EQ(size(), std::make_pair(810, 1800));
}

}  // namespace
}  // namespace game::test
