// The render scale chosen on the settings screen holds at the next start of the game, whichever
// of its four controls was used last, and without the player opening the page again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/render/quality.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/window/window_device.h"
#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace game::test {
namespace {

// Plays two starts of the game over one data folder and checks that the second takes up what the
// first stored. The first is an engine inside the test that loads the garage, works the page's
// controls and closes the store; the second is a run of the game with the same folder, whose JSON
// report gives the screen size it ended up with. Nothing but the folder links the two. A choice is
// a function on the scene, so a case can list several controls in the order the player used them.
constexpr const char* kScale = "menu/settings/scale";

// An object by its path, shown or not.
sk::GameObject& at(sk::Scene& s, const std::string& path) {
  // The path must hold a slash. Without one, npos + 1 wraps to 0 and the whole path is looked up
  // again below the object of that name, which ends in the throw.
  auto slash = path.find('/');
  sk::GameObject* root = s.find(path.substr(0, slash));
  sk::Transform* t = root ? root->transform().find(path.substr(slash + 1)) : nullptr;
  if (!t) throw std::runtime_error("no " + path);
  return t->gameObject();
}

// The first run: the player opens the garage's render scale page and uses its controls.
void chooseInTheGarage(sk::test::PrefsDir& data,
                       const std::vector<std::function<void(sk::Scene&)>>& choices) {
  sk::AppConfig cfg;
  cfg.headless = true;  // 1280 x 720, as the second start below
  sk::Engine engine;
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  engine.setService(&data.store);
  sk::installAssetFiles(engine);
  ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
  engine.frame(1.0f / 60);
  at(engine.scene(), "menu/settings").setActive(true);
  at(engine.scene(), kScale).setActive(true);
  engine.frame(1.0f / 60);
  for (auto& choose : choices) {
    choose(engine.scene());
    // A frame after each choice lets its effect settle, so the next control starts from the state
    // the last one left, as with separate taps.
    engine.frame(1.0f / 60);
  }
  engine.shutdown();
  engine.removeModule(device.get());
  // The second start reads the folder from disk, so the store has to be written out and closed
  // before that run begins.
  ASSERT_TRUE(data.store.flush());
  data.store.close();
}

auto step(int percent) {
  return [percent](sk::Scene& s) {
    sk::Transform& steps = at(s, std::string(kScale) + "/steps").transform();
    ASSERT_EQ(steps.childCount(), 6u);
    // The six steps stand for 50 to 100 percent in tens: 50 gives child 0, 60 gives child 1, 100
    // gives child 5. Other values are no valid argument, as the division would round 55 down to
    // child 0.
    steps.child(static_cast<size_t>((percent - 50) / 10))
        ->gameObject()
        .getComponent<sk::Button>()
        ->click();
  };
}
auto preset(int percent) {
  return [percent](sk::Scene& s) {
    at(s, std::string(kScale) + "/presets/p" + std::to_string(percent))
        .getComponent<sk::Button>()
        ->click();
  };
}
auto slider(float value) {
  return [value](sk::Scene& s) {
    at(s, std::string(kScale) + "/slider").getComponent<sk::Slider>()->setValue(value);
  };
}
auto resolutionList(int index) {
  return [index](sk::Scene& s) {
    at(s, "menu/settings/resolutionQuality").getComponent<sk::Dropdown>()->setValue(index);
  };
}

TEST(RenderScaleRestart, TheLastChoiceOfThePageHoldsAtTheNextStartInEveryScene) {
  struct Case {
    const char* what;
    std::vector<std::function<void(sk::Scene&)>> choices;
    // The 1280 x 720 window times the last choice: 0.6 gives 768 x 432, and 0.8 gives 1024 x 576.
    int w, h;
    bool garageOnly = false;  // the list applies in the game's first scene only
  } cases[] = {
      {"a step", {step(50)}, 640, 360},
      {"a preset after the slider", {slider(0.8f), preset(60)}, 768, 432},
      {"the slider after a step", {step(50), slider(0.8f)}, 1024, 576},
      {"a step after a preset", {preset(70), step(60)}, 768, 432},
      {"the resolution list after the slider", {slider(0.8f), resolutionList(1)}, 896, 504, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sk::test::PrefsDir data;
    chooseInTheGarage(data, c.choices);
    for (const char* scene : {"awakeScene", "superMarioMap"}) {
      SCOPED_TRACE(scene);
      std::string report = data.dir + "/report.json";
      auto run = sk::test::runGame("--headless --no-sound --no-ads --frames 4 --scene " +
                                   std::string(scene) + " --data-dir '" + data.dir +
                                   "' --report '" + report + "'");
      ASSERT_EQ(run.exitCode, 0) << run.output;
      std::ifstream f(report);
      // With exceptions off, a missing or broken report parses to a discarded value, which the
      // next check turns into a failure showing the run's output.
      nlohmann::json doc = nlohmann::json::parse(f, nullptr, false);
      ASSERT_TRUE(doc.is_object()) << run.output;
      const bool applies = !c.garageOnly || std::string(scene) == "awakeScene";
      EXPECT_EQ(doc["graphics"]["scenes"][0]["screen"],
                applies ? nlohmann::json::array({c.w, c.h}) : nlohmann::json::array({1280, 720}));
    }
  }
}

}  // namespace
}  // namespace game::test
