// Canvas scaling, anchors and pivots on two screens, and the anchored position kept in step
// with the transform's local position.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace sk::test {
namespace {

class Layout : public UiTest {
 protected:
  GameObject& canvas = makeCanvas();

  void expectRect(const GameObject& o, Vec2 min, Vec2 max) {
    Vec2 lo, hi;
    ASSERT_TRUE(gui.screenRectOf(o, lo, hi)) << o.name;
    EXPECT_NEAR(lo.x, min.x, 0.01f) << o.name;
    EXPECT_NEAR(lo.y, min.y, 0.01f) << o.name;
    EXPECT_NEAR(hi.x, max.x, 0.01f) << o.name;
    EXPECT_NEAR(hi.y, max.y, 0.01f) << o.name;
  }
};

TEST_F(Layout, AnchorsAndPivotsPlaceWidgetsOnTwoScreens) {
  // Top right corner, 20 units in.
  GameObject& pause = scene().createObject("pause", &canvas.transform());
  auto& p = pause.addComponent<RectTransform>();
  p.anchorMin = p.anchorMax = p.pivot = {1, 1};
  p.sizeDelta = {200, 100};
  p.setAnchoredPosition({-20, -20});
  // A bar along the bottom edge, 20 units short of each side.
  GameObject& bar = scene().createObject("bar", &canvas.transform());
  auto& b = bar.addComponent<RectTransform>();
  b.anchorMin = {0, 0};
  b.anchorMax = {1, 0};
  b.pivot = {0.5f, 0};
  b.sizeDelta = {-40, 100};
  // A child of the bar, on its left end.
  GameObject& icon = scene().createObject("icon", &bar.transform());
  auto& i = icon.addComponent<RectTransform>();
  i.anchorMin = i.anchorMax = {0, 0.5f};
  i.pivot = {0, 0.5f};
  i.sizeDelta = {50, 50};

  frame();
  expectRect(pause, {1700, 20}, {1900, 120});
  expectRect(bar, {20, 980}, {1900, 1080});
  expectRect(icon, {20, 1005}, {70, 1055});
  EXPECT_EQ(b.size(), Vec2(1880, 100));

  // A wider phone of the same height keeps the scale (matching height) and the corners.
  gui.setScreenSize(2400, 1080);
  frame();
  expectRect(pause, {2180, 20}, {2380, 120});
  expectRect(bar, {20, 980}, {2380, 1080});
  EXPECT_EQ(p.anchoredPosition(), Vec2(-20, -20));

  // A smaller screen scales everything by 720 / 1080.
  gui.setScreenSize(1280, 720);
  frame();
  const float k = 720.0f / 1080.0f;
  expectRect(pause, {1280 - 220 * k, 20 * k}, {1280 - 20 * k, 120 * k});
  expectRect(bar, {20 * k, 720 - 100 * k}, {1280 - 20 * k, 720});
}

TEST_F(Layout, LocalPositionsAndAnchoredPositionsStayInStep) {
  // Centred anchors: the local position is the anchored position.
  GameObject& row = makeRect(canvas, "row", {0, 0}, {1200, 200});
  GameObject& kind = makeRect(row, "engine", {0, 0}, {200, 100});
  kind.transform().setLocalPosition({-520, 0, 0});
  EXPECT_EQ(kind.getComponent<RectTransform>()->anchoredPosition(), Vec2(-520, 0));
  frame();
  expectRect(kind, {960 - 620, 490}, {960 - 420, 590});

  // Anchored to the row's top edge: the two differ by the anchor's offset (100 up).
  GameObject& tag = scene().createObject("tag", &row.transform());
  auto& rt = tag.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0.5f, 1};
  rt.sizeDelta = {100, 40};
  rt.setAnchoredPosition({0, -30});
  EXPECT_EQ(tag.transform().localPosition(), Vec3(0, 70, 0));
  tag.transform().setLocalPosition({10, 0, 0});
  EXPECT_EQ(rt.anchoredPosition(), Vec2(10, -100));
  frame();
  expectRect(tag, {960 - 40, 520}, {960 + 60, 560});
}

TEST_F(Layout, CopiesPlacedByLocalPositionLandWhereAsked) {
  // A level row of copies of a kind button, as the upgrade shop builds it.
  GameObject& panel = makeRect(canvas, "panel", {0, -200}, {1400, 300});
  GameObject& kind = makeRect(canvas, "kind", {300, 300}, {200, 100});
  kind.addComponent<Button>();
  float x = -520;
  std::vector<GameObject*> copies;
  for (int i = 0; i < 3; ++i, x += 210) {
    GameObject& c = scene().instantiate(kind, Vec3(0, 0, 0), identityQuat());
    c.transform().setParent(&panel.transform());
    c.transform().setLocalScale({1, 1, 1});
    c.transform().setLocalPosition({x, 0, 0});
    copies.push_back(&c);
  }
  frame();
  expectRect(*copies[0], {960 - 620, 690}, {960 - 420, 790});
  expectRect(*copies[2], {960 - 200, 690}, {960, 790});
  EXPECT_EQ(copies[1]->getComponent<RectTransform>()->anchoredPosition(), Vec2(-310, 0));
  // The results list's way: a copy given an anchored position.
  GameObject& listRow = scene().instantiate(kind);
  listRow.transform().setParent(&panel.transform());
  listRow.getComponent<RectTransform>()->setAnchoredPosition({0, -112});
  frame();
  expectRect(listRow, {860, 740 + 112 - 50}, {1060, 740 + 112 + 50});
}

TEST_F(Layout, RotatedAndScaledParentsCarryTheirChildren) {
  GameObject& dial = makeRect(canvas, "dial", {0, 0}, {400, 400});
  GameObject& needle = makeRect(dial, "needle", {100, 0}, {200, 20});
  dial.transform().setLocalEulerAngles({0, 0, 90});  // a quarter turn: +x becomes +y (up)
  frame();
  expectRect(needle, {960 - 10, 540 - 200}, {960 + 10, 540});
  dial.transform().setLocalEulerAngles({0, 0, 0});
  dial.transform().setLocalScale({0.5f, 0.5f, 1});
  frame();
  expectRect(needle, {960, 535}, {1060, 545});
}

}  // namespace
}  // namespace sk::test

namespace sk {
namespace {

// A 16:9 layout matched by height keeps its height on wider phones and shrinks to the width on
// narrower screens, so nothing of it is cut off at the sides.
TEST(CanvasScale, WidePhonesMatchTheHeightAndNarrowScreensFitTheWidth) {
  Canvas c;  // 1920x1080, matched by height
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{1920, 1080}, 1},
               {{2400, 1080}, 1},
               {{1280, 720}, 720.0f / 1080},
               {{800, 600}, 800.0f / 1920},
               {{1024, 768}, 1024.0f / 1920}};
  for (const Case& k : cases) {
    EXPECT_FLOAT_EQ(c.scaleFor(k.screen), k.scale) << k.screen.x << "x" << k.screen.y;
    EXPECT_LE(c.scaleFor(k.screen) * 1920, k.screen.x + 0.01f);
  }
  c.fitInside = false;  // the plain height match overflows a 4:3 screen
  EXPECT_FLOAT_EQ(c.scaleFor({800, 600}), 600.0f / 1080);
}

}  // namespace
}  // namespace sk
