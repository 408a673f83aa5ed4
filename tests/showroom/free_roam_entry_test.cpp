// The way in and out of the open map: the garage's map screen offers "Free roam" beside the
// two race maps, and the open map goes back to the garage by Escape, pad B or its button.
#include <gtest/gtest.h>

#include "open_map_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game::test {
namespace {

class FreeRoamEntryTest : public OpenMapTest {
 protected:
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
    case 0:
      input.keyEvent(sk::Key::Escape, true);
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

}  // namespace
}  // namespace game::test
