// The real garage scene driven as a player would: pointer presses through the GUI device on a
// headless 1920x1080 screen, the real store in a temporary folder, the real catalogue.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "garage/awakeManager.h"
#include "garage/profile.h"
#include "platform/io/asset_files.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

class GarageUiTest : public ::testing::Test {
 public:
  sk::test::PrefsDir prefsDir;

  // One run of the game on the store's file, in the garage.
  struct Run {
    explicit Run(sk::PreferencesStore& store) {
      engine.setService(&store);
      sk::installAssetFiles(engine);
      EXPECT_TRUE(engine.loadSceneNow("awakeScene"));
      frame();
    }
    ~Run() { engine.shutdown(); }
    void frame() { engine.frame(1.0f / 60); }
    sk::GameObject& at(const std::string& path) {
      // Inactive screens too: the path from a root, child by child.
      size_t cut = path.find('/');
      std::string top = path.substr(0, cut);
      for (sk::GameObject* root : engine.scene().roots()) {
        if (root->name != top) continue;
        if (cut == std::string::npos) return *root;
        if (sk::Transform* t = root->transform().find(path.substr(cut + 1))) return t->gameObject();
      }
      ADD_FAILURE() << "no object " << path;
      throw std::runtime_error("no object " + path);
    }
    std::string textOf(const std::string& path) { return at(path).getComponent<sk::Text>()->text; }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // A press and release at the centre of the widget, handled in the next GUI pass; one more
    // frame lets destroyed widgets go.
    void press(sk::GameObject& widget) {
      ASSERT_TRUE(gui.tap(widget)) << widget.name << " is not on screen";
      frame();
      frame();
    }
    void press(const std::string& path) { press(at(path)); }
    // The shop's level buttons, left to right.
    std::vector<sk::GameObject*> levels() {
      std::vector<sk::GameObject*> out;
      for (sk::Transform* t : at("menu/shop/levels").transform().children())
        out.push_back(&t->gameObject());
      std::sort(out.begin(), out.end(), [](auto* a, auto* b) {
        return a->transform().localPosition().x < b->transform().localPosition().x;
      });
      return out;
    }
    std::vector<std::string> levelLabels() {
      std::vector<std::string> out;
      for (sk::GameObject* b : levels())
        out.push_back(b->transform().find("price")->gameObject().getComponent<sk::Text>()->text);
      return out;
    }

    sk::Engine engine;
    sk::GuiDevice gui{engine, sk::GuiDeviceOptions{1920, 1080}};
  };

  sk::PreferencesStore& store() { return prefsDir.store; }
};

TEST_F(GarageUiTest, BrowseBuyUpgradeAndPickAMapByPointer) {
  store().setInt(profile::kCurrency, 1000);
  Run run(store());
  EXPECT_TRUE(run.shown("menu/default"));
  EXPECT_FALSE(run.shown("menu/browse"));
  EXPECT_EQ(run.textOf("menu/default/money"), "$1000");

  run.press("menu/default/cars");
  EXPECT_TRUE(run.shown("menu/browse"));
  EXPECT_FALSE(run.shown("menu/default"));
  EXPECT_EQ(run.textOf("menu/browse/status"), "Comet $ 0");
  EXPECT_EQ(run.textOf("menu/browse/money"), "$1000");
  EXPECT_TRUE(run.shown("menu/browse/buy"));
  EXPECT_FALSE(run.shown("menu/browse/start"));

  run.press("menu/browse/right");
  EXPECT_EQ(store().getInt(profile::kPointer), 1);
  EXPECT_EQ(run.textOf("menu/browse/status"), "Vortex $ 2500");
  run.press("menu/browse/buy");  // too little money: nothing
  EXPECT_EQ(store().getInt(profile::kCurrency), 1000);
  EXPECT_EQ(run.textOf("menu/browse/status"), "Vortex $ 2500");
  run.press("menu/browse/left");
  EXPECT_EQ(store().getInt(profile::kPointer), 0);

  run.press("menu/browse/buy");  // the first car is free
  EXPECT_EQ(store().getString("Comet"), "Comet");
  EXPECT_EQ(run.textOf("menu/browse/status"), "Owned");
  EXPECT_EQ(store().getInt(profile::kCurrency), 1000);
  EXPECT_TRUE(run.shown("menu/browse/start"));
  EXPECT_FALSE(run.shown("menu/browse/buy"));

  run.press("menu/browse/upgrades");
  EXPECT_TRUE(run.shown("menu/shop"));
  EXPECT_FALSE(run.shown("menu/browse"));
  EXPECT_EQ(run.textOf("menu/shop/money"), "$1000");
  EXPECT_TRUE(run.shown("menu/shop/kinds/engineUpgrade"));
  EXPECT_TRUE(run.shown("menu/shop/kinds/nitrusUpgrade"));
  EXPECT_TRUE(run.shown("menu/shop/kinds/colorUpgrade"));
  EXPECT_FALSE(run.shown("menu/shop/kinds/spoilerUpgrade"));

  run.press("menu/shop/kinds/engineUpgrade");
  EXPECT_EQ(run.levelLabels(), (std::vector<std::string>{"selected", "400", "900", "1600"}));
  EXPECT_FALSE(run.shown("menu/shop/exit"));
  run.press(*run.levels()[1]);
  EXPECT_EQ(store().getInt("CometengineUpgrade"), 1);
  EXPECT_EQ(store().getInt(profile::kCurrency), 600);
  EXPECT_EQ(run.levelLabels(), (std::vector<std::string>{"owned", "selected", "900", "1600"}));
  EXPECT_EQ(run.textOf("menu/shop/money"), "$600");
  EXPECT_EQ(run.textOf("menu/default/money"), "$600");

  run.press("menu/shop/levelsBack");
  EXPECT_TRUE(run.levels().empty());
  EXPECT_TRUE(run.shown("menu/shop/exit"));
  EXPECT_TRUE(run.shown("menu/shop/kinds/engineUpgrade"));
  run.press("menu/shop/exit");
  EXPECT_TRUE(run.shown("menu/browse"));
  EXPECT_FALSE(run.shown("menu/shop"));
  EXPECT_EQ(run.textOf("menu/browse/status"), "Owned");

  run.press("menu/browse/start");
  EXPECT_TRUE(run.shown("menu/maps"));
  EXPECT_FALSE(run.shown("menu/browse"));
  run.press("menu/maps/ComunityMap");
  EXPECT_EQ(run.engine.activeSceneName(), "ComunityMap");
}

TEST_F(GarageUiTest, AProfileSurvivesARestart) {
  store().setInt(profile::kCurrency, 500);
  {
    Run run(store());
    run.press("menu/default/cars");
    run.press("menu/browse/buy");
    run.press("menu/browse/upgrades");
    run.press("menu/shop/kinds/engineUpgrade");
    run.press(*run.levels()[1]);
  }
  prefsDir.reopen();  // quit: the store reaches its file; a new run reads it back
  EXPECT_EQ(store().getInt(profile::kCurrency), 100);
  Run run(store());
  run.press("menu/default/cars");
  EXPECT_EQ(run.textOf("menu/browse/status"), "Owned");
  EXPECT_EQ(run.textOf("menu/browse/money"), "$100");
  run.press("menu/browse/upgrades");
  run.press("menu/shop/kinds/engineUpgrade");
  // A fresh template: the level below the kept one shows its price again.
  EXPECT_EQ(run.levelLabels(), (std::vector<std::string>{"owned", "selected", "900", "1600"}));
}

TEST_F(GarageUiTest, RaceWithACarNotOwnedGoesToItsBuyButtonInstead) {
  Run run(store());
  run.press("menu/default/cars");
  run.press("menu/browse/right");  // chosen at once, though not owned
  run.press("menu/browse/back");
  run.press("menu/default/race");
  EXPECT_FALSE(run.shown("menu/maps"));
  EXPECT_TRUE(run.shown("menu/browse"));
  EXPECT_EQ(run.textOf("menu/browse/status"), "Vortex $ 2500");
  EXPECT_EQ(run.gui.focused(), &run.at("menu/browse/buy"));
  EXPECT_EQ(store().getInt(profile::kPointer), 1);  // the race would read it: it stays chosen

  run.press("menu/browse/left");
  run.press("menu/browse/buy");
  run.press("menu/browse/back");
  run.press("menu/default/race");  // owned now: on to the maps
  EXPECT_TRUE(run.shown("menu/maps"));
  EXPECT_FALSE(run.shown("menu/browse"));
}

// A phone may kill the game at any moment: whatever money the screen shows is in the file.
TEST(GarageKill, AKillAfterAPurchaseShowsLosesNothing) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "skidline-kill-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  std::string file = dir + "/preferences.sqlite";
  int shown[2];
  ASSERT_EQ(pipe(shown), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(shown[0]);
    sk::PreferencesStore store;
    store.open(file);
    store.setInt(profile::kCurrency, 500);
    store.flush();
    GarageUiTest::Run* run = new GarageUiTest::Run(store);  // never shut down: killed
    run->press("menu/default/cars");
    run->press("menu/browse/buy");
    run->press("menu/browse/upgrades");
    run->press("menu/shop/kinds/engineUpgrade");
    run->press(*run->levels()[1]);
    std::string money = run->textOf("menu/shop/money") + "\n";
    (void)!write(shown[1], money.data(), money.size());
    for (;;) pause();
  }
  close(shown[1]);
  char buf[64] = {};
  ssize_t n = read(shown[0], buf, sizeof buf - 1);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(shown[0]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf), "$100\n");
  sk::PreferencesStore after;
  ASSERT_TRUE(after.open(file));
  EXPECT_EQ(after.getInt(profile::kCurrency), 100);
  EXPECT_TRUE(profile::isOwned(after, "Comet"));
  EXPECT_EQ(after.getInt("CometengineUpgrade"), 1);
  after.close();
  std::filesystem::remove_all(dir);
}

TEST_F(GarageUiTest, TheShownCarTurnsOnTheTurntableOnceBrowsed) {
  Run run(store());
  run.press("menu/default/cars");
  run.press("menu/browse/right");
  sk::GameObject* car = run.engine.scene().findWithTag("Player");
  ASSERT_NE(car, nullptr);
  float before = car->transform().eulerAngles().y;
  for (int i = 0; i < 60; ++i) run.frame();
  float turned = std::fmod(car->transform().eulerAngles().y - before + 360.0f, 360.0f);
  EXPECT_NEAR(turned, 12, 0.5);  // a slow turn: 12 degrees a second
}

}  // namespace
}  // namespace game::test
