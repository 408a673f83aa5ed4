// --autoplay, the ads: every ad the game shows is watched and closed as a player would, through
// the close button once it may be pressed (a rewarded ad only after its reward), and logged with
// its times and the money around it.
#include <memory>

#include "autoplay/utilities_log.h"
#include "garage/profile.h"
#include "platform/ads/local_provider.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui_device.h"

namespace game {
namespace {

int money(sk::Engine& e) {
  sk::PreferencesStore* p = e.service<sk::PreferencesStore>();
  return p ? p->getInt(profile::kCurrency) : 0;
}

class AdsAutoplay : public sk::EngineModule {
 public:
  explicit AdsAutoplay(sk::Engine& e) : engine_(e) {}
  ~AdsAutoplay() override {
    if (sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine_)) {
      ads->onShown.remove(shown_);
      ads->onClosed.remove(closed_);
      ads->onReward.remove(reward_);
    }
  }

  void sceneChanged(sk::Scene&) override {
    sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine_);
    if (!ads || shown_) return;
    shown_ = ads->onShown.add([this](sk::ads::AdFormat f, uint64_t) {
      UtilitiesLog::Ad a;
      a.scene = engine_.scene().name();
      a.kind = f == sk::ads::AdFormat::Rewarded ? "rewarded" : "interstitial";
      a.shownAt = engine_.time().unscaledTime;
      a.moneyBefore = money(engine_);
      if (UtilitiesLog* l = log()) l->ads.push_back(a);
      open_ = true;
    });
    reward_ = ads->onReward.add([this](const sk::ads::RewardEvent&) {
      if (UtilitiesLog* l = log(); l && !l->ads.empty()) l->ads.back().rewarded = true;
    });
    closed_ = ads->onClosed.add([this](sk::ads::AdFormat, uint64_t) {
      open_ = false;
      closedNow_ = true;
    });
  }

  void endFrame(sk::Engine& e) override {
    UtilitiesLog* l = log();
    if (closedNow_ && l && !l->ads.empty()) {
      // A frame after the close, so that a reward credited on the way is counted.
      closedNow_ = false;
      l->ads.back().closedAt = e.time().unscaledTime;
      l->ads.back().moneyAfter = money(e);
      sk::logInfo("autoplay: closed the ", l->ads.back().kind, " ad after ",
                  l->ads.back().closedAt - l->ads.back().shownAt, " s");
    }
    sk::ads::AdProvider* ads = sk::ads::AdProvider::of(e);
    if (!open_ || !ads || !ads->showing()) return;
    // A rewarded ad is watched to its reward; an interstitial closed as soon as it may be.
    if (ads->showingFormat() == sk::ads::AdFormat::Rewarded && !ads->rewardEarned()) return;
    sk::Vec2 lo, hi;
    sk::GuiDevice* gui = sk::GuiDevice::of(e);
    if (!gui || !ads->closeRect(lo, hi)) return;
    if (e.time().unscaledTime - lastTap_ < 0.5) return;
    lastTap_ = e.time().unscaledTime;
    sk::Vec2 c = (lo + hi) * 0.5f;
    gui->pointerDown(c);
    gui->pointerUp(c);
  }

 private:
  UtilitiesLog* log() { return engine_.service<UtilitiesLog>(); }

  sk::Engine& engine_;
  sk::ListenerId shown_ = 0, closed_ = 0, reward_ = 0;
  bool open_ = false, closedNow_ = false;
  double lastTap_ = -1;
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "adsAutoplay", 57,
      [](const sk::AppConfig& cfg, sk::Engine& e) -> std::unique_ptr<sk::EngineModule> {
        if (!cfg.autoplay) return nullptr;
        return std::make_unique<AdsAutoplay>(e);
      });
  return true;
}();

}  // namespace
}  // namespace game
