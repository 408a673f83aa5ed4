// --autoplay, the pause: once in each race, a second or two after the start, the HUD's pause
// button is pressed through the GUI's pointer, the menu is looked at for a second of real time
// (the game's clock must stand still meanwhile) and closed with its resume button.
#include <memory>

#include "autoplay/utilities_log.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/ui/gui_device.h"
#include "race/GameManager.h"
#include "utilities/PauseMenu.h"

namespace game {
namespace {

// Presses the pause and resume buttons once per scene and records what the clocks and the menu
// did. A scene change picks the scene's manager and menu and sets the first stage; after that each
// frame's end moves the stage on by at most one step, so a press is checked on a later frame than
// the one that made it. One entry is filled in along the way and reaches the shared log only when
// the whole cycle succeeds.
class PauseAutoplay : public sk::EngineModule {
 public:
  explicit PauseAutoplay(sk::Engine& e) { e.setService(&log_); }

  void sceneChanged(sk::Scene& s) override {
    scene_ = &s;
    manager_ = s.findObjectOfType<GameManager>(true);
    menu_ = s.findObjectOfType<PauseMenu>(true);
    stage_ = manager_ && menu_ ? Stage::Racing : Stage::Done;
  }

  void endFrame(sk::Engine& e) override {
    // Objects found in one scene are not used on another: nothing runs until sceneChanged has seen
    // the current scene.
    if (&e.scene() != scene_ || stage_ == Stage::Done) return;
    GameManager* m = manager_.get();
    PauseMenu* menu = menu_.get();
    if (!m || !menu) return;
    const double now = e.time().unscaledTime;
    switch (stage_) {
      case Stage::Racing:
        // The countdown runs on below zero: at -1.0 this still waits, at -1.6 it presses.
        if (m->timeLeft > kAfterStart || m->resultsShown()) return;
        if (!tap(e, "pause/button")) return;
        entry_ = {e.scene().name(), "button", now, 0, e.time().time, 0, false, false,
                  m->timeLeft,      0};
        stage_ = Stage::Pausing;
        return;
      case Stage::Pausing:
        if (!menu->paused()) return giveUpAfter(e, now, "the pause button did not pause");
        entry_.menuShown = menu->pauseMenu && menu->pauseMenu->activeInHierarchy();
        // Both the look and the give-up limit count from this moment.
        entry_.pausedAt = now;
        entry_.gameTimeAtPause = e.time().time;
        entry_.countdownAtPause = m->timeLeft;
        stage_ = Stage::Paused;
        return;
      case Stage::Paused:
        // Measured in unscaled time, since the game's own clock should be standing still here.
        if (now - entry_.pausedAt < kLookSeconds) return;
        // The clock as the pause ends: it must not have moved since the pause began.
        entry_.gameTimeAtResume = e.time().time;
        entry_.countdownAtResume = m->timeLeft;
        // The clocks are read before this press, and again on each retry, so they never include
        // time after the resume.
        if (!tap(e, "pause/menu/panel/resume")) return giveUpAfter(e, now, "no resume button");
        stage_ = Stage::Resuming;
        return;
      case Stage::Resuming:
        if (menu->paused()) return giveUpAfter(e, now, "the resume button did not resume");
        entry_.resumedAt = now;
        // A menu object that is gone counts as hidden.
        entry_.menuHiddenAfter = !(menu->pauseMenu && menu->pauseMenu->activeInHierarchy());
        log_.pauses.push_back(entry_);
        sk::logInfo("autoplay: paused ", entry_.scene, " for ", entry_.resumedAt - entry_.pausedAt,
                    " s");
        stage_ = Stage::Done;
        return;
      case Stage::Done:
        return;
    }
  }

 private:
  enum class Stage { Racing, Pausing, Paused, Resuming, Done };
  static constexpr float kAfterStart = -1.5f;  // countdown seconds past zero
  static constexpr double kLookSeconds = 1.0;
  static constexpr double kGiveUpSeconds = 3.0;

  bool tap(sk::Engine& e, const char* path) {
    sk::GuiDevice* gui = sk::GuiDevice::of(e);
    sk::GameObject* hud = e.scene().find("hud");
    sk::Transform* t = hud ? hud->transform().find(path) : nullptr;
    return gui && t && t->gameObject().activeInHierarchy() && gui->tap(t->gameObject());
  }
  // Until the limit passes this changes nothing, so the caller's stage is tried again next frame.
  // With the pause seen at 10 s and resume pressed at 11 s, the resume has until 13 s.
  void giveUpAfter(sk::Engine& e, double now, const char* what) {
    if (now - entry_.pausedAt < kGiveUpSeconds) return;
    sk::logWarning("autoplay: ", what, " in ", e.scene().name());
    log_.problems.push_back(std::string(what) + " in " + e.scene().name());
    stage_ = Stage::Done;
  }

  // The engine's service points at this member, so it lives as long as the module.
  UtilitiesLog log_;
  sk::Scene* scene_ = nullptr;
  sk::Ref<GameManager> manager_;
  sk::Ref<PauseMenu> menu_;
  Stage stage_ = Stage::Done;
  UtilitiesLog::Pause entry_;
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "pauseAutoplay", 56,
      [](const sk::AppConfig& cfg, sk::Engine& e) -> std::unique_ptr<sk::EngineModule> {
        // Without --autoplay there is no module, and so no log service from here either.
        if (!cfg.autoplay) return nullptr;
        return std::make_unique<PauseAutoplay>(e);
      });
  return true;
}();

}  // namespace
}  // namespace game
