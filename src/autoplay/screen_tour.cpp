// --tour DIR: walks through every screen of the game in a window, pressing what a player would,
// and keeps one picture of each as DIR/<screen>.png. A finger touches the screen first, so the
// pictures show what a touch player sees (the on-screen controls, the touch words in hints).
// scripts/screenshots runs it at each screen size for the README.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "platform/ui/gui_device.h"
#include "platform/window/screenshot.h"
#include "vehicle/controller.h"

namespace game {
namespace {

// The constructor lays out the whole tour as a list of steps, and endFrame then carries out at
// most one per frame, with a wait after it. Nothing is looked up while planning: objects and
// services are found when their step runs.
class ScreenTour : public sk::EngineModule {
 public:
  explicit ScreenTour(std::string dir) : dir_(std::move(dir)) { plan(); }

  void endFrame(sk::Engine& e) override {
    // Quitting is asked for on the first frame after the last step, without serving that step's
    // wait.
    if (next_ >= steps_.size()) {
      e.quit();
      return;
    }
    // The wait does not run down while a scene is still to be loaded, so the settling time is
    // spent in the new scene.
    if (!e.pendingScene().empty()) return;
    if (wait_ > 0) {
      // Unscaled time lets the tour go on while the game's clock is stopped. The cap keeps one
      // slow frame from using up a wait: a 3 s loading hitch takes off only 0.1 s, so 2 s lasts
      // about 20 frames or more.
      wait_ -= std::min(e.time().unscaledDeltaTime, 0.1f);
      return;
    }
    // The reference stays valid during the step because steps_ does not grow once the constructor
    // is done.
    Step& s = steps_[next_++];
    s.act(e);
    wait_ = s.wait;
  }

 private:
  struct Step {
    std::function<void(sk::Engine&)> act;
    float wait;  // s after it
  };

  void then(std::function<void(sk::Engine&)> act, float wait = 0.6f) {
    steps_.push_back({std::move(act), wait});
  }
  // The lambdas here and below keep the bare pointer and run much later, so pass string literals.
  void load(const char* scene, float settle) {
    then([scene](sk::Engine& e) { e.loadScene(scene); }, settle);
    touch();
  }
  // A finger in the top left corner, where nothing is pressed: the device in hand is touch.
  void touch() {
    // Down and up are separate steps, so the finger stays down for at least one whole frame.
    then(
        [](sk::Engine& e) {
          if (auto* in = e.service<sk::Input>())
            in->touchEvent(sk::PointerEvent::Phase::Down, 1, {2, 2});
        },
        0.05f);
    then(
        [](sk::Engine& e) {
          if (auto* in = e.service<sk::Input>())
            in->touchEvent(sk::PointerEvent::Phase::Up, 1, {2, 2});
        },
        0.3f);
  }
  // A press that fails only logs a warning and the tour goes on, so the pictures after it may show
  // the wrong screen.
  void tap(const char* path, float wait = 0.6f) {
    then(
        [path](sk::Engine& e) {
          sk::GameObject* o = e.scene().find(path);
          sk::GuiDevice* gui = sk::GuiDevice::of(e);
          if (!o || !gui || !gui->tap(*o)) sk::logWarning("tour: cannot press ", path);
        },
        wait);
  }
  void key(sk::Key k) {
    then(
        [k](sk::Engine& e) {
          if (auto* in = e.service<sk::Input>()) in->keyEvent(k, true);
        },
        0.05f);
    then(
        [k](sk::Engine& e) {
          if (auto* in = e.service<sk::Input>()) in->keyEvent(k, false);
        },
        0.5f);
  }
  void shot(const char* name) {
    // The picture is of the next frame; the wait keeps the following step from changing the screen
    // before then.
    then([this, name](sk::Engine&) { sk::saveNextFrame(dir_ + "/" + name + ".png"); }, 0.3f);
  }

  // Order matters: each tap relies on the panel the steps before it left open. Loading a scene
  // starts a fresh chain.
  void plan() {
    load("awakeScene", 2.0f);
    shot("welcome");
    tap("menu/default/welcome/ok");
    shot("garage");
    tap("menu/default/cars", 1.0f);
    shot("browse");
    tap("menu/browse/buy");
    tap("menu/browse/upgrades");
    shot("shop");
    tap("menu/shop/kinds/engineUpgrade");
    shot("shop_levels");
    tap("menu/shop/levelsBack");
    tap("menu/shop/exit");
    tap("menu/browse/back", 1.0f);
    tap("menu/default/settings");
    shot("settings");
    tap("menu/settings/touchOpen");
    shot("settings_touch");
    tap("menu/settings/touch/done");
    tap("menu/settings/scaleOpen");
    shot("settings_scale");
    key(sk::Key::Escape);
    tap("menu/settings/back");
    tap("menu/default/race", 1.0f);
    shot("maps");
    tap("menu/maps/back", 1.0f);
    touch();
    key(sk::Key::Escape);
    // Touching again after Escape makes the finger the latest input before the picture is taken.
    touch();
    shot("quit");
    key(sk::Key::Escape);

    load("superMarioMap", 0.8f);
    shot("countdown");
    // An empty step that only passes time: with the waits before it, the pause button is pressed
    // about 6.5 s after the scene has loaded.
    then([](sk::Engine&) {}, 5.0f);
    tap("hud/pause/button", 0.8f);
    shot("pause");
    tap("hud/pause/menu/panel/resume");
    // Marks every car as finished instead of driving the race, then waits for the results to show.
    then(
        [](sk::Engine& e) {
          for (controller* c : e.scene().findObjectsOfType<controller>()) c->hasFinished = true;
        },
        2.5f);
    shot("results");

    load("canyonPark", 3.5f);
    shot("freeroam");
    tap("hud/open");
    shot("freeroam_panel");

    load("carViewer", 2.0f);
    shot("viewer");
    load("testPad", 2.0f);
    shot("testpad");
    load("yardCarousel", 2.0f);
    shot("yard");
  }

  std::string dir_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  float wait_ = 0;
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "screenTour", 58,
      [](const sk::AppConfig& cfg, sk::Engine&) -> std::unique_ptr<sk::EngineModule> {
        if (!cfg.has("--tour")) return nullptr;
        return std::make_unique<ScreenTour>(cfg.option("--tour"));
      });
  sk::registerOption({"--tour", "DIR",
                      "in a window: visit every screen as a touch player and keep a PNG of each"});
  return true;
}();

}  // namespace
}  // namespace game
