// --autoplay: the game plays itself as a player would, pressing the GUI's buttons through the
// GUI device's pointer. Started in the garage it plays a round: browse the cars, buy what the
// money covers, visit the upgrade shop and buy a level when affordable, race the first map;
// after the results press their back button, spend the prize, race the other map, come back
// to the garage and quit. Started in another scene (--scene) it quits a few seconds after the
// results. The player's car is driven by the autopilot meanwhile.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "ad_units.h"
#include "autoplay/round_log.h"
#include "garage/CarUpgrades.h"
#include "garage/awakeManager.h"
#include "garage/carModifier.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/ads/local_provider.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "race/GameManager.h"
#include "showroom/CarSelectionSystem.h"
#include "vehicle/controller.h"

namespace game {
namespace {

constexpr const char* kMaps[] = {"superMarioMap", "ComunityMap"};
constexpr int kRaces = 2;
constexpr float kDefaultPace = 0.6f;  // seconds between presses

class RoundAutoplay : public sk::EngineModule {
 public:
  RoundAutoplay(bool quitAfterRace, float pace)
      : quitAfterRace_(quitAfterRace),
        betweenPresses_(pace),
        firstPressDelay_(std::max(kFirstPressDelay, pace)),
        resultsSeconds_(std::max(kResultsSeconds, pace)) {}

  void sceneChanged(sk::Scene& s) override {
    scene_ = &s;
    manager_ = s.findObjectOfType<GameManager>(true);
    garage_ = s.findObjectOfType<awakeManager>(true);
    racing_ = racing_ || manager_ || garage_ || !s.findObjectOfType<CarSelectionSystem>(true);
    shownFor_ = 0;
    done_ = false;
    wait_ = firstPressDelay_;
    steps_.clear();
    retryFor_ = 0;
    stuckFor_ = 0;
    placeNoted_ = false;
    if (garage_ && !quitAfterRace_) planGarageVisit();
    checkPlayable_ = !manager_ && !garage_;
  }

  void endFrame(sk::Engine& e) override {
    if (&e.scene() != scene_ || stopped_) return;  // a load is pending, or given up
    if (std::exchange(checkPlayable_, false) && !playable(e.scene()))
      return giveUp(e, "scene '" + e.scene().name() + "' has no race to play");
    // An ad on screen has the game's input; its own driver closes it.
    if (sk::ads::AdProvider* ads = sk::ads::AdProvider::of(e); ads && ads->showing()) return;
    if (GameManager* m = manager_.get()) return raceFrame(e, *m);
    if (steps_.empty()) return watchForSceneChange(e);
    wait_ -= e.time().unscaledDeltaTime;
    if (wait_ > 0) return;
    notePendingPurchase(e);
    bool done = steps_.front()(e);
    if (stopped_) return;
    if (done) {
      steps_.erase(steps_.begin());
      wait_ = betweenPresses_;
      retryFor_ = 0;
    } else if ((retryFor_ += e.time().unscaledDeltaTime) > kGiveUpAfter) {
      problem("a step in " + e.scene().name() + " could not be done; skipped");
      steps_.erase(steps_.begin());
      retryFor_ = 0;
    }
  }

 private:
  using Step = std::function<bool(sk::Engine&)>;
  static constexpr float kFirstPressDelay = 1.0f;
  static constexpr float kResultsSeconds = 3;
  static constexpr float kGiveUpAfter = 3;

  RoundLog* log(sk::Engine& e) { return e.service<RoundLog>(); }
  // Asked at the first frame, once the scene's cars are placed and the report's round log is
  // there. A track with a car on it is a drive for the autopilot until the time runs out; an
  // open map's car has an autoplay of its own.
  static bool playable(sk::Scene& s) {
    return (s.findWithTag("Player") && s.findWithTag("path")) ||
           s.findObjectOfType<CarSelectionSystem>(true);
  }
  // The round cannot go on: said in the report and in the exit status, instead of waiting
  // for ever.
  void giveUp(sk::Engine& e, const std::string& why) {
    problem(why + "; autoplay stops");
    stopped_ = true;
    e.quit(1);
  }
  // Every press of the garage is made: the map's scene should be on its way.
  void watchForSceneChange(sk::Engine& e) {
    if (!garage_ || quitAfterRace_ || e.quitRequested() || !e.pendingScene().empty()) return;
    if ((stuckFor_ += e.time().unscaledDeltaTime) > kGiveUpAfter)
      giveUp(e, "the garage is still shown after its last press (a map that does not load?)");
  }
  void problem(const std::string& what) {
    sk::logWarning("autoplay: ", what);
    ++problems_;
    if (RoundLog* l = log(scene_->engine())) l->problems.push_back(what);
  }
  static int money(sk::Engine& e) {
    sk::PreferencesStore* p = e.service<sk::PreferencesStore>();
    return p ? p->getInt(profile::kCurrency) : 0;
  }

  // Presses the button on obj as a pointer would; false while it is not on screen.
  bool press(sk::Engine& e, sk::GameObject* obj, const std::string& label) {
    sk::GuiDevice* gui = sk::GuiDevice::of(e);
    if (!obj || !gui || !obj->activeInHierarchy() || !gui->tap(*obj)) return false;
    if (RoundLog* l = log(e)) {
      std::string op;
      if (auto* b = obj->getComponent<sk::Button>())
        for (auto& a : b->onClick) op += (op.empty() ? "" : ",") + a.op;
      if (!label.empty()) op += (op.empty() ? "" : ",") + label;
      l->presses.push_back({e.scene().name(), pathOf(*obj), op, e.time().unscaledTime});
    }
    return true;
  }
  bool press(sk::Engine& e, const char* path, const std::string& label = "") {
    return press(e, e.scene().find(path), label);
  }
  static std::string pathOf(const sk::GameObject& obj) {
    std::string path = obj.name;
    for (sk::Transform* t = obj.transform().parent(); t; t = t->parent())
      path = t->gameObject().name + "/" + path;
    return path;
  }

  void expectPurchase(sk::Engine& e, std::string item, int price) {
    pending_ = {std::move(item), price, money(e), 0, e.time().unscaledTime};
    pendingSet_ = true;
  }
  void notePendingPurchase(sk::Engine& e) {
    if (!pendingSet_) return;
    pendingSet_ = false;
    pending_.after = money(e);
    if (pending_.after == pending_.before - pending_.price) {
      if (RoundLog* l = log(e)) l->purchases.push_back(pending_);
    } else {
      problem("buying " + pending_.item + " did not take the money");
    }
  }

  const controller* shownCar(sk::Engine& e) const {
    awakeManager* g = garage_.get();
    if (!g || !g->listOfVehicles) return nullptr;
    sk::GameObject* tmpl =
        g->listOfVehicles->vehicles.at(validCarIndex(e, *g->listOfVehicles)).get();
    return tmpl ? tmpl->getComponent<controller>() : nullptr;
  }
  // Buys the shown car when it is not owned and the money covers it; true if it pressed buy.
  bool buyShownIfAffordable(sk::Engine& e) {
    awakeManager* g = garage_.get();
    const controller* c = shownCar(e);
    if (!g || !c || !g->buyButton || !g->buyButton->activeInHierarchy()) return false;
    if (c->carPrice > money(e)) return false;
    if (!press(e, g->buyButton.get(), "buy " + c->carName)) return false;
    expectPurchase(e, c->carName, c->carPrice);
    return true;
  }

  struct UpgradeChoice {
    const char* kind = nullptr;
    int level = 0, price = 0;
  };
  // The first kind whose next level the money covers, in the order a player would want them.
  UpgradeChoice affordableUpgrade(sk::Engine& e) {
    UpgradeChoice none;
    awakeManager* g = garage_.get();
    sk::PreferencesStore* p = e.service<sk::PreferencesStore>();
    if (!g || !g->listOfVehicles || !p) return none;
    sk::GameObject* tmpl =
        g->listOfVehicles->vehicles.at(validCarIndex(e, *g->listOfVehicles)).get();
    const carModifier* m = tmpl ? tmpl->getComponent<carModifier>() : nullptr;
    const controller* c = tmpl ? tmpl->getComponent<controller>() : nullptr;
    if (!m || !c) return none;
    struct Kind {
      const char* word;
      bool offered;
      const std::vector<int>& prices;
    };
    const Kind kinds[] = {{profile::kEngine, m->engineUpgrade, m->P_engineUpgrade},
                          {profile::kNitrus, m->nitrusUpgrade, m->P_nitrusUpgrade},
                          {profile::kHandling, m->handlingUpgrade, m->P_handlingUpgrade},
                          {profile::kWheel, m->wheelUpgrade, m->P_wheelUpgrade},
                          {profile::kSpoiler, m->spoilerUpgrade, m->P_spoilerUpgrade},
                          {profile::kColor, m->colorUpgrade, m->P_colorUpgrade}};
    int cash = p->getInt(profile::kCurrency);
    for (const Kind& k : kinds) {
      if (!k.offered) continue;
      int next = p->getInt(profile::levelKey(c->carName, k.word)) + 1;
      if (next < static_cast<int>(k.prices.size()) && k.prices[next] <= cash)
        return {k.word, next, k.prices[next]};
    }
    return none;
  }

  void planGarageVisit() {
    if (visits_ > kRaces) {
      steps_.push_back([this](sk::Engine& e) {
        finishRound(e);
        return true;
      });
      return;
    }
    // After the races, a drive in the open map; its own autoplay brings the car back here.
    if (visits_++ == kRaces) {
      steps_.push_back([this](sk::Engine& e) { return press(e, "menu/default/race"); });
      steps_.push_back([this](sk::Engine& e) { return press(e, "menu/maps/freeRoam"); });
      return;
    }
    const int race = visits_ - 1;
    if (race == 0) planFirstVisit();
    steps_.push_back([this](sk::Engine& e) { return press(e, "menu/default/cars"); });
    // Browse one car along and keep it if the money covers it, else come back.
    steps_.push_back([this](sk::Engine& e) { return press(e, "menu/browse/right"); });
    steps_.push_back([this](sk::Engine& e) {
      if (buyShownIfAffordable(e)) return true;
      return press(e, "menu/browse/left");
    });
    steps_.push_back([this](sk::Engine& e) {
      buyShownIfAffordable(e);
      return true;
    });
    steps_.push_back([this](sk::Engine& e) { return press(e, "menu/browse/upgrades"); });
    // The upgrade shop: open the kind worth buying (the engine when nothing is affordable yet).
    steps_.push_back([this](sk::Engine& e) {
      upgrade_ = affordableUpgrade(e);
      std::string kind = upgrade_.kind ? upgrade_.kind : profile::kEngine;
      return press(e, ("menu/shop/kinds/" + kind).c_str());
    });
    steps_.push_back([this](sk::Engine& e) {
      if (!upgrade_.kind) return true;
      CarUpgrades* shop = e.scene().findObjectOfType<CarUpgrades>();
      if (!shop || upgrade_.level >= static_cast<int>(shop->generatedArray.size())) return false;
      std::string item = std::string(upgrade_.kind) + " level " + std::to_string(upgrade_.level);
      if (!press(e, shop->generatedArray[upgrade_.level].get(), "buy " + item)) return false;
      expectPurchase(e, item, upgrade_.price);
      return true;
    });
    steps_.push_back([this](sk::Engine& e) { return press(e, "menu/shop/levelsBack"); });
    steps_.push_back([this](sk::Engine& e) { return press(e, "menu/shop/exit"); });
    steps_.push_back([this](sk::Engine& e) {
      awakeManager* g = garage_.get();
      const controller* c = shownCar(e);
      if (g && c && g->startButton && !g->startButton->activeInHierarchy() &&
          !profile::isOwned(*e.service<sk::PreferencesStore>(), c->carName)) {
        giveUp(e, "the chosen car " + c->carName + " is not owned and costs " +
                      profile::moneyText(c->carPrice) + ", more than the " +
                      profile::moneyText(money(e)) + " there is");
        return true;
      }
      return press(e, "menu/browse/start");
    });
    steps_.push_back([this, race](sk::Engine& e) {
      return press(e, (std::string("menu/maps/") + kMaps[race % 2]).c_str());
    });
  }

  // A new player's first look: the welcome card's GOT IT, then the rewarded ad for money
  // (pressed once its button shows an ad is ready; skipped when the ads are off).
  void planFirstVisit() {
    steps_.push_back([this](sk::Engine& e) {
      sk::GameObject* card = e.scene().find("menu/default/welcome");
      sk::GameObject* ok = e.scene().find("menu/default/welcome/ok");
      return !card || !card->activeInHierarchy() || !ok || press(e, ok, "got it");
    });
    steps_.push_back([this](sk::Engine& e) {
      sk::ads::AdProvider* ads = sk::ads::AdProvider::of(e);
      if (!ads || !ads->status().ready) return true;
      sk::GameObject* bonus = e.scene().find("menu/default/bonus");
      sk::Button* b = bonus ? bonus->getComponent<sk::Button>() : nullptr;
      if (!ads->hasLoaded(adUnits::kRewarded) && !ads->isLoading(adUnits::kRewarded)) {
        sk::logInfo("autoplay: no rewarded ad to watch (its load failed)");
        return true;
      }
      return b && b->interactable && press(e, bonus, "rewarded ad");
    });
  }

  void finishRound(sk::Engine& e) {
    sk::logInfo("autoplay: the round is over after ", kRaces, " races and free roam");
    e.quit();
  }

  // The results stay up a few seconds, then their back button is pressed.
  void raceFrame(sk::Engine& e, GameManager& m) {
    if (!m.resultsShown() || done_) return;
    if (!placeNoted_ && (placeNoted_ = true))
      places_.push_back({m.playerRank(), static_cast<int>(m.cars().size()), m.prizeWon()});
    shownFor_ += e.time().frameDeltaTime;
    if (shownFor_ < resultsSeconds_) return;
    if (quitAfterRace_) {
      done_ = true;
      return e.quit();
    }
    sk::GameObject* back = nullptr;
    for (sk::Button* b : e.scene().findObjectsOfType<sk::Button>())
      for (auto& a : b->onClick)
        if (a.op == "loadAwakeScene") back = &b->gameObject();
    if (press(e, back, "")) {
      done_ = true;
    } else if (shownFor_ > resultsSeconds_ + kGiveUpAfter) {
      problem("the results' back button cannot be pressed; going back to the garage");
      done_ = true;
      m.loadAwakeScene();
    }
  }

  // One line at the end for whoever watches the run: the places, the prize and the money.
  void shutdown(sk::Engine& e) override {
    // A run that stayed in the open map has no race to speak of; free roam says its own line.
    if (!racing_ && !problems_) return;
    std::string line = "skidline autoplay: ";
    int prize = 0;
    if (places_.empty()) line += "no race finished";
    for (size_t i = 0; i < places_.size(); ++i) {
      line += (i ? ", " : "places ") + std::to_string(places_[i].rank) + "/" +
              std::to_string(places_[i].cars);
      prize += places_[i].prize;
    }
    line += "; prize " + profile::moneyText(prize) + "; money " + profile::moneyText(money(e));
    if (problems_) line += "; " + std::to_string(problems_) + " problem(s), see the log";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  struct Place {
    int rank = 0, cars = 0, prize = 0;
  };
  std::vector<Place> places_;
  size_t problems_ = 0;
  float stuckFor_ = 0;
  bool checkPlayable_ = false;
  bool stopped_ = false;
  bool placeNoted_ = false;
  bool racing_ = false;  // a race map, the garage or a scene without free roam was entered
  bool quitAfterRace_;
  sk::Scene* scene_ = nullptr;
  sk::Ref<GameManager> manager_;
  sk::Ref<awakeManager> garage_;
  std::vector<Step> steps_;
  float wait_ = 0, retryFor_ = 0, shownFor_ = 0;
  float betweenPresses_, firstPressDelay_, resultsSeconds_;
  bool done_ = false;
  int visits_ = 0;
  UpgradeChoice upgrade_;
  RoundLog::Purchase pending_;
  bool pendingSet_ = false;
};

[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "raceAutoplay", 55,
      [](const sk::AppConfig& cfg, sk::Engine&) -> std::unique_ptr<sk::EngineModule> {
        if (!cfg.autoplay) return nullptr;
        // A slower pace leaves every screen up long enough for --screenshot-every.
        float pace = kDefaultPace;
        if (cfg.has("--autoplay-pace")) {
          std::string v = cfg.option("--autoplay-pace");
          char* end = nullptr;
          float p = std::strtof(v.c_str(), &end);
          if (end && *end == 0 && p >= 0.1f && p <= 30)
            pace = p;
          else
            sk::logError("--autoplay-pace wants seconds from 0.1 to 30, got '", v, "'; using ",
                         kDefaultPace);
        }
        return std::make_unique<RoundAutoplay>(cfg.sceneGiven && cfg.scene != "awakeScene", pace);
      });
  sk::registerOption(
      {"--autoplay-pace", "S", "with --autoplay: seconds between presses (default 0.6)"},
      [](const std::string& v) -> std::string {
        char* end = nullptr;
        float p = std::strtof(v.c_str(), &end);
        if (!v.empty() && *end == 0 && p >= 0.1f && p <= 30) return "";
        return "--autoplay-pace wants seconds from 0.1 to 30, got '" + v + "'";
      });
  return true;
}();

}  // namespace
}  // namespace game
