// The race's part of the run report (--report): the countdown's phases with the game time at
// which each began, every car's final place and finished flag, and the player's rank as the
// rank text showed it.
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "race/GameManager.h"
#include "vehicle/controller.h"
#include "vehicle/run_report.h"

namespace game {
namespace {

// sample() rebuilds the whole snapshot on each call and json() only serialises the latest one, so
// a report asked for later needs nothing from the scene. The countdown phases and the finish time
// are kept outside the snapshot because they build up over many samples.
class RaceSection : public ReportSection {
 public:
  const char* name() const override { return "race"; }

  void sceneChanged(sk::Scene&) override {
    manager_.reset();
    looked_ = false;
    // clear() empties the array but keeps its JSON type, so a race without a countdown text
    // reports an empty list, not null.
    phases_.clear();
    lastPhase_.clear();
    finishAt_ = -1;
    snapshot_ = nlohmann::json();
  }

  void sample(sk::Engine& e) override {
    // The search runs once per scene, even when it finds nothing, and sceneChanged() arms it
    // again.
    if (!looked_) {
      manager_ = e.scene().findObjectOfType<GameManager>(true);
      looked_ = true;
    }
    GameManager* m = manager_.get();
    if (!m) return;
    double now = e.time().time;
    // The first text is recorded even when it is empty, since it could not differ from the empty
    // lastPhase_.
    if (sk::Text* t = m->timeLeftText.get(); t && (phases_.empty() || t->text != lastPhase_)) {
      lastPhase_ = t->text;
      phases_.push_back({{"text", t->text}, {"at", std::round(now * 1000) / 1000}});
    }
    controller* rr = m->RR.get();
    // This is the time of the first sample that saw the flag; -1 means not finished yet.
    if (rr && rr->hasFinished && finishAt_ < 0) finishAt_ = now;
    nlohmann::json cars = nlohmann::json::array();
    const auto& standings = m->standings();
    // The standings are in place order, while the player is recognised by having the last index of
    // cars(): 3 in a field of four.
    for (size_t i = 0; i < standings.size(); ++i)
      cars.push_back({{"name", standings[i].name},
                      {"rank", i + 1},
                      {"finished", standings[i].hasFinished},
                      {"player", standings[i].car == static_cast<int>(m->cars().size()) - 1}});
    snapshot_ = {{"cars", cars},
                 {"playerRankText", m->currentPosition ? m->currentPosition->text : ""},
                 {"playerRank", m->playerRank()},
                 {"playerFinished", rr && rr->hasFinished},
                 {"resultsShown", m->resultsShown()},
                 {"prize", m->prizeWon()}};
    if (finishAt_ >= 0) snapshot_["playerFinishSeconds"] = std::round(finishAt_ * 1000) / 1000;
  }

  std::string json() const override {
    // Without a race manager no snapshot was taken, and the section is a bare null.
    if (snapshot_.is_null()) return "null";
    nlohmann::json doc = snapshot_;
    doc["countdown"] = phases_;
    return doc.dump();
  }

 private:
  sk::Ref<GameManager> manager_;
  bool looked_ = false;
  nlohmann::json phases_ = nlohmann::json::array();
  std::string lastPhase_;
  double finishAt_ = -1;
  nlohmann::json snapshot_;
};

[[maybe_unused]] const bool registered = [] {
  addReportSection([] { return std::make_unique<RaceSection>(); });
  return true;
}();

}  // namespace
}  // namespace game
