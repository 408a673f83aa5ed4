// One-time buttons: the garage's welcome card on the real scene, pressed through the GUI
// device's pointer, with the real store in a temporary folder; and the press surviving a kill -9
// of a real child process right after it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "support/prefs_dir.h"
#include "utilities/DisableButtonOnClick.h"

namespace game::test {
namespace {

constexpr const char* kCard = "menu/default/welcome";
constexpr const char* kKey = "welcomeState";

// One run of the game in the garage on the store's file.
struct GarageRun {
  explicit GarageRun(sk::PreferencesStore& store) {
    engine.setService(&store);
    sk::installAssetFiles(engine);
    EXPECT_TRUE(engine.loadSceneNow("awakeScene"));
    frames(2);
  }
  ~GarageRun() { engine.shutdown(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  sk::GameObject& card() {
    sk::GameObject* menu = engine.scene().find("menu");
    return menu->transform().find("default/welcome")->gameObject();
  }
  // GOT IT: only it dismisses the card.
  void press() {
    ASSERT_TRUE(gui.tap(card().transform().find("ok")->gameObject()));
    frames(1);
  }
  sk::Engine engine;
  sk::GuiDevice gui{engine, {.width = 1920, .height = 1080}};
};

TEST(OneTimeButton, TheWelcomeCardHidesWhenPressedAndStaysHiddenInLaterRuns) {
  sk::test::PrefsDir dir;
  {
    GarageRun run(dir.store);
    ASSERT_TRUE(run.card().activeInHierarchy()) << kCard;
    // A tap on its words leaves it up (it once dismissed the card for good).
    ASSERT_TRUE(run.gui.tap(run.card().transform().find("line1")->gameObject()));
    run.frames(1);
    EXPECT_TRUE(run.card().activeSelf());
    EXPECT_EQ(dir.store.getInt(kKey), 0);
    run.press();
    EXPECT_FALSE(run.card().activeSelf());
    EXPECT_EQ(dir.store.getInt(kKey), 1);
    EXPECT_FALSE(dir.store.dirty());  // already in the file
  }
  dir.reopen();
  GarageRun again(dir.store);
  EXPECT_FALSE(again.card().activeSelf());
}

TEST(OneTimeButton, OnlyAStoredOneHidesTheButton) {
  const std::pair<std::optional<int>, bool> cases[] = {
      {std::nullopt, true}, {0, true}, {2, true}, {-1, true}, {1, false}};
  for (auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "missing");
    sk::test::PrefsDir dir;
    if (stored) dir.store.setInt(kKey, *stored);
    GarageRun run(dir.store);
    EXPECT_EQ(run.card().activeSelf(), shown);
  }
}

TEST(OneTimeButton, ButtonsOfTheSameNameShareTheirKey) {
  sk::test::PrefsDir dir;
  sk::Engine engine;
  engine.setService(&dir.store);
  engine.registerScene("two", [](sk::Scene& s) {
    for (const char* parent : {"left", "right"}) {
      sk::GameObject& p = s.createObject(parent);
      sk::GameObject& b = s.createObject("Extra", &p.transform());
      auto& button = b.addComponent<sk::Button>();
      b.addComponent<DisableButtonOnClick>().buttonToDisable = &button;
    }
  });
  auto buttons = [&] { return engine.scene().findObjectsOfType<DisableButtonOnClick>(true); };
  ASSERT_TRUE(engine.loadSceneNow("two"));
  engine.frame(1.0f / 60);
  ASSERT_EQ(buttons().size(), 2u);
  buttons()[0]->DisableButton();
  EXPECT_EQ(dir.store.getInt("ExtraState"), 1);
  EXPECT_TRUE(buttons()[1]->gameObject().activeSelf());  // the other goes at the next load
  ASSERT_TRUE(engine.loadSceneNow("two"));
  engine.frame(1.0f / 60);
  for (auto* b : buttons()) EXPECT_FALSE(b->gameObject().activeSelf());
  engine.shutdown();
}

TEST(OneTimeButton, AKillRightAfterThePressLosesNothing) {
  sk::test::PrefsDir dir;
  dir.store.close();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sk::PreferencesStore store;
    store.open(dir.file());
    {
      GarageRun run(store);
      run.press();
      // A plain write waits for the store's own schedule; a kill now loses it.
      store.setInt("plainWrite", 1);
      char byte = run.card().activeSelf() ? 'n' : 'y';
      (void)!write(ready[1], &byte, 1);
      for (;;) pause();
    }
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  close(ready[0]);

  dir.store.open(dir.file());
  EXPECT_EQ(dir.store.getInt(kKey), 1);
  EXPECT_FALSE(dir.store.hasKey("plainWrite"));
  GarageRun next(dir.store);
  EXPECT_FALSE(next.card().activeSelf());
}

}  // namespace
}  // namespace game::test
