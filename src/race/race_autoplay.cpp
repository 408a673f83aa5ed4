// Under --autoplay the race ends by itself: a few seconds after the results show, a run started
// in the race scene stops, and a run that came from the garage goes back to it.
#include "platform/app/app_config.h"
#include "platform/core/engine.h"
#include "race/GameManager.h"

namespace game {
namespace {

class RaceAutoplay : public sk::EngineModule {
 public:
  explicit RaceAutoplay(bool quitAtEnd) : quitAtEnd_(quitAtEnd) {}

  void sceneChanged(sk::Scene& s) override {
    manager_ = s.findObjectOfType<GameManager>(true);
    shownFor_ = 0;
  }

  void endFrame(sk::Engine& e) override {
    GameManager* m = manager_.get();
    if (!m || !m->resultsShown()) return;
    shownFor_ += e.time().frameDeltaTime;
    if (shownFor_ < kResultsSeconds || done_ == &e.scene()) return;
    done_ = &e.scene();
    if (quitAtEnd_)
      e.quit();
    else
      m->loadAwakeScene();
  }

 private:
  static constexpr float kResultsSeconds = 3;
  bool quitAtEnd_;
  sk::Ref<GameManager> manager_;
  float shownFor_ = 0;
  const sk::Scene* done_ = nullptr;
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "raceAutoplay", 55,
      [](const sk::AppConfig& cfg, sk::Engine&) -> std::unique_ptr<sk::EngineModule> {
        if (!cfg.autoplay) return nullptr;
        return std::make_unique<RaceAutoplay>(cfg.sceneGiven);
      });
  return true;
}();

}  // namespace
}  // namespace game
