// The ways in and out: the garage's map screen offers "Free roam" beside the two race maps and
// the vehicle yard; the open map goes back to the garage by pad B, its button or the pause
// menu that Escape opens; each picker of the yard leads to a pad where its choice is driven.
#include <gtest/gtest.h>

#include <functional>

#include "open_map_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game::test {
namespace {

class FreeRoamEntryTest : public OpenMapTest {
 public:
  // Also inactive screens' objects, by path from the top.
  sk::GameObject* find(const std::string& path) {
    size_t slash = path.find('/');
    sk::GameObject* top = engine.scene().find(path.substr(0, slash));
    if (!top || slash == std::string::npos) return top;
    sk::Transform* t = top->transform().find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  void click(const char* path) {
    sk::GameObject* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<sk::Button>()->click();
    frames(2);
  }
};

TEST_F(FreeRoamEntryTest, TheGaragesMapScreenLeadsToTheOpenMap) {
  load("awakeScene");
  frames(2);
  sk::GameObject* entry = find("menu/maps/freeRoam");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->transform().find("label")->gameObject().getComponent<sk::Text>()->text,
            "Free roam");
  EXPECT_NE(find("menu/maps/superMarioMap"), nullptr);
  EXPECT_NE(find("menu/maps/ComunityMap"), nullptr);
  click("menu/maps/freeRoam");
  EXPECT_EQ(engine.activeSceneName(), kOpenMap);
  EXPECT_NE(car(), nullptr);
}

class BackToGarage : public FreeRoamEntryTest, public ::testing::WithParamInterface<int> {};

TEST_P(BackToGarage, EscapePadBAndTheButtonAllLeadBack) {
  load();
  frames(2);
  switch (GetParam()) {
    case 0:  // a phone's back pauses first; the pause menu's garage button leaves
      input.keyEvent(sk::Key::Escape, true);
      frames(1);
      input.keyEvent(sk::Key::Escape, false);
      EXPECT_EQ(engine.time().timeScale, 0);
      EXPECT_EQ(engine.activeSceneName(), kOpenMap);
      click("hud/pause/menu/panel/garage");
      break;
    case 1:
      input.gamepadConnected(0, true);
      input.gamepadButtonEvent(0, sk::GamepadButton::East, true);
      break;
    case 2:
      click("hud/garage");
      break;
  }
  frames(2);
  EXPECT_EQ(engine.activeSceneName(), "awakeScene");
}

std::string wayName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"escape", "padB", "button"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(FreeRoam, BackToGarage, ::testing::Values(0, 1, 2), wayName);

struct YardCase {
  const char* yard;
  const char* pad;
  std::function<void(FreeRoamEntryTest&)> pick;  // chooses the third car
};

class Yard : public FreeRoamEntryTest, public ::testing::WithParamInterface<int> {};

TEST_P(Yard, EachPickerLeadsToAPadWithItsChoiceAndBackToTheGarage) {
  const YardCase cases[] = {
      {"yardCarousel", "yardTrack",
       [](FreeRoamEntryTest& t) {
         t.click("ui/next");
         t.click("ui/next");
         t.click("ui/select");
       }},
      {"yardButtons", "yardTrackIndex", [](FreeRoamEntryTest& t) { t.click("ui/car2"); }},
      {"yardNames", "yardTrackNames", [](FreeRoamEntryTest& t) { t.click("ui/car2"); }},
      {"yardLineup", "yardTrack", [](FreeRoamEntryTest& t) { t.click("ui/car2"); }},
  };
  const YardCase& y = cases[GetParam()];
  load(y.yard);
  frames(2);
  y.pick(*this);
  click("ui/drive");
  ASSERT_EQ(engine.activeSceneName(), y.pad);
  frames(2);
  auto cars = engine.scene().findObjectsOfType<sk::CarController>();
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_EQ(cars[0]->gameObject().name, "fr_loaf");
  click("ui/garage");
  EXPECT_EQ(engine.activeSceneName(), "awakeScene");
}

INSTANTIATE_TEST_SUITE_P(FreeRoam, Yard, ::testing::Values(0, 1, 2, 3));

TEST_F(FreeRoamEntryTest, TheGarageLeadsToTheYard) {
  load("awakeScene");
  frames(2);
  click("menu/maps/vehicleYard");
  EXPECT_EQ(engine.activeSceneName(), "yardCarousel");
}

}  // namespace
}  // namespace game::test
