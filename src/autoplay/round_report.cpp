// The round's part of the run report (--report): scenes entered with the time and money, the
// presses and purchases the log holds, and each race's result with the money around it.
#include <cmath>
#include <nlohmann/json.hpp>

#include "autoplay/round_log.h"
#include "autoplay/run_report.h"
#include "garage/profile.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "race/GameManager.h"
#include "vehicle/controller.h"

namespace game {
namespace {

// Keeps a log of the whole run and writes it out as JSON. Each scene change adds a visit, and the
// first frame that shows a race's results adds one race; presses and purchases come from whoever
// finds the log through the engine's service. Unlike the per-scene fields beside it, log_ is not
// cleared when the scene changes. Money is read from the preferences and counts as 0 when there is
// no store.
int money(sk::Engine& e) {
  sk::PreferencesStore* p = e.service<sk::PreferencesStore>();
  return p ? p->getInt(profile::kCurrency) : 0;
}

double rounded(double s) {
  return std::round(s * 1000) / 1000;
}

class RoundSection : public ReportSection {
 public:
  const char* name() const override { return "round"; }

  void sceneChanged(sk::Scene& s) override {
    sk::Engine& e = s.engine();
    // Offered at the first scene change, and not again while a RoundLog is registered. Users of
    // the service get a pointer to this member, so the section has to stay alive as long as they
    // do.
    if (!e.service<RoundLog>()) e.setService(&log_);
    manager_.reset();
    looked_ = false;
    raceLogged_ = false;
    sceneName_ = s.name();
    log_.visits.push_back({sceneName_, e.time().unscaledTime, money(e)});
  }

  void sample(sk::Engine& e) override {
    if (!looked_) {
      manager_ = e.scene().findObjectOfType<GameManager>(true);
      looked_ = true;
      // Read in the scene's first sample and kept until the results show, as the money before the
      // race.
      moneyAtStart_ = money(e);
    }
    GameManager* m = manager_.get();
    if (!m || raceLogged_ || !m->resultsShown()) return;
    // The results stay up for many frames; without this flag each of them would add the same race
    // again.
    raceLogged_ = true;
    RoundLog::Race r;
    r.scene = sceneName_;
    r.moneyBefore = moneyAtStart_;
    r.moneyAfter = money(e);
    r.prize = m->prizeWon();
    r.rank = m->playerRank();
    r.cars = static_cast<int>(m->cars().size());
    controller* rr = m->RR.get();
    r.finished = rr && rr->hasFinished;
    r.at = e.time().unscaledTime;
    log_.races.push_back(r);
  }

  std::string json() const override {
    nlohmann::json doc;
    // Assigning an empty array first makes a list without entries come out as [] and not as null;
    // the lists below do the same.
    auto& visits = doc["scenes"] = nlohmann::json::array();
    for (auto& v : log_.visits)
      visits.push_back({{"scene", v.scene}, {"at", rounded(v.at)}, {"money", v.money}});
    auto& presses = doc["presses"] = nlohmann::json::array();
    for (auto& p : log_.presses)
      presses.push_back(
          {{"scene", p.scene}, {"button", p.button}, {"op", p.op}, {"at", rounded(p.at)}});
    auto& purchases = doc["purchases"] = nlohmann::json::array();
    for (auto& p : log_.purchases)
      purchases.push_back({{"item", p.item},
                           {"price", p.price},
                           {"before", p.before},
                           {"after", p.after},
                           {"at", rounded(p.at)}});
    auto& races = doc["races"] = nlohmann::json::array();
    for (auto& r : log_.races)
      races.push_back({{"scene", r.scene},
                       {"moneyBefore", r.moneyBefore},
                       {"moneyAfter", r.moneyAfter},
                       {"prize", r.prize},
                       {"rank", r.rank},
                       {"cars", r.cars},
                       {"finished", r.finished},
                       {"at", rounded(r.at)}});
    doc["problems"] = log_.problems;
    return doc.dump();
  }

 private:
  RoundLog log_;
  sk::Ref<GameManager> manager_;
  std::string sceneName_;
  bool looked_ = false, raceLogged_ = false;
  int moneyAtStart_ = 0;
};

[[maybe_unused]] const bool registered = [] {
  addReportSection([] { return std::make_unique<RoundSection>(); });
  return true;
}();

}  // namespace
}  // namespace game
