// Leaving the results without a pointer, and the controls hint of the first race, on a race
// built in code with the real store in a temporary folder.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "race/controls_hint.h"
#include "race/race_fixture.h"

namespace game::test {
namespace {

class ResultsKeysTest : public RaceTest {
 protected:
  sk::Input input;
  void SetUp() override {
    RaceTest::SetUp();
    engine.addModule(&input);
    engine.setService(&input);
    engine.registerScene("awakeScene", [](sk::Scene& s) { s.createObject("garage"); });
    input.gamepadConnected(0, true);
  }
  // The input is a member of this class and is destroyed before the base fixture's members, so the
  // engine is shut down and lets go of it here, while it still exists.
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(&input);
  }
  // The flags are set by hand, so no car has to drive to the line; the time run afterwards lets
  // the manager notice them and bring the results up.
  void finishRace() {
    for (sk::GameObject* ai : aiCars()) controllerOf(*ai).hasFinished = true;
    controllerOf(player()).hasFinished = true;
    seconds(1.5f);
  }
};

TEST_F(ResultsKeysTest, EscapeOrPadEastLeaveTheResultsForTheGarageButNotTheRace) {
  using Press = std::function<void(sk::Input&, bool)>;
  const std::pair<const char*, Press> cases[] = {
      {"escape", [](sk::Input& in, bool d) { in.keyEvent(sk::Key::Escape, d); }},
      {"pad east",
       [](sk::Input& in, bool d) { in.gamepadButtonEvent(0, sk::GamepadButton::East, d); }}};
  // Each case loads a race of its own, because the one before it ended in the garage.
  for (auto& [name, press] : cases) {
    SCOPED_TRACE(name);
    RaceView v = loadRace({.aiNodes = {10}, .playerNode = 3, .timeLeft = 100});
    seconds(0.3f);
    // Held for two steps and then released for two, so that the same key pressed again after the
    // finish counts as a new press and not as one still held.
    press(input, true);
    steps(2);
    press(input, false);
    steps(2);
    EXPECT_EQ(engine.scene().name(), "race");  // still racing: the key is the race's
    finishRace();
    ASSERT_TRUE(v.manager->resultsShown());
    press(input, true);
    steps(2);
    press(input, false);
    steps(2);
    EXPECT_EQ(engine.scene().name(), "awakeScene");
  }
}

TEST_F(ResultsKeysTest, TheControlsShowOnTheFirstRaceOnly) {
  loadRace({.aiNodes = {10}, .playerNode = 3, .timeLeft = 3});
  auto* hint = engine.scene().findObjectOfType<controlsHint>(true);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->enabled());
  EXPECT_EQ(prefsDir.store.getInt(controlsHint::kShownKey), 1);
  seconds(hint->seconds + 1);
  EXPECT_FALSE(hint->enabled());

  // The second race reads the same store, where the first one left the shown mark at 1. The hint
  // is looked up again because the earlier pointer belonged to the replaced scene.
  loadRace({.aiNodes = {10}, .playerNode = 3, .timeLeft = 3});
  hint = engine.scene().findObjectOfType<controlsHint>(true);
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->enabled());
}

}  // namespace
}  // namespace game::test
