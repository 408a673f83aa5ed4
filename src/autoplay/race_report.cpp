// The race's part of the run report (--report): the countdown's phases with the game time at
// which each began, every car's final place and finished flag, and the player's rank as the
// rank text showed it.
#include <nlohmann/json.hpp>

#include "autoplay/run_report.h"
#include "platform/core/engine.h"
#include "race/GameManager.h"
#include "vehicle/controller.h"

namespace game {
namespace {

// Copies the race's state out of the GameManager after each frame and turns the last copy into
// JSON when asked. The manager is looked up once per scene, in the first sample, and if it goes
// away the snapshot keeps its last values. Phases and the finish time build up over the frames,
// while the rest of the snapshot is overwritten each time. A scene change clears it all, so the
// section describes the current scene only.
class RaceSection : public ReportSection {
 public:
  const char* name() const override { return "race"; }

  void sceneChanged(sk::Scene&) override {
    manager_.reset();
    looked_ = false;
    phases_.clear();
    finishAt_ = -1;
    snapshot_ = Snapshot();
  }

  // Runs after every frame: plain copies only, the JSON is built once when the report is written.
  void sample(sk::Engine& e) override {
    if (!looked_) {
      manager_ = e.scene().findObjectOfType<GameManager>(true);
      // Set even when no manager was found, so a scene without a race is searched once and not
      // every frame.
      looked_ = true;
    }
    GameManager* m = manager_.get();
    if (!m) return;
    double now = e.time().time;
    // A phase begins when the text differs from the last one noted. Texts of 3, 3, 2 over three
    // frames give two phases, the second with the third frame's time.
    if (sk::Text* t = m->timeLeftText.get();
        t && (phases_.empty() || t->text != phases_.back().text))
      phases_.push_back({t->text, now});
    controller* rr = m->RR.get();
    // Only the first frame with the flag set counts; -1 means not finished yet, and json() then
    // leaves playerFinishSeconds out.
    if (rr && rr->hasFinished && finishAt_ < 0) finishAt_ = now;
    Snapshot& s = snapshot_;
    s.taken = true;
    const auto& standings = m->standings();
    // The player's car is taken to be the last in cars(): with four cars, the standing whose car
    // index is 3 is the player's.
    const int player = static_cast<int>(m->cars().size()) - 1;
    s.cars.resize(standings.size());
    for (size_t i = 0; i < standings.size(); ++i) {
      s.cars[i].name = standings[i].name;
      s.cars[i].finished = standings[i].hasFinished;
      s.cars[i].player = standings[i].car == player;
    }
    s.playerRankText = m->currentPosition ? m->currentPosition->text : "";
    s.playerRank = m->playerRank();
    s.playerFinished = rr && rr->hasFinished;
    s.resultsShown = m->resultsShown();
    s.prize = m->prizeWon();
  }

  std::string json() const override {
    if (!snapshot_.taken) return "null";
    // Rounds to milliseconds: 12.34567 becomes 12.346.
    auto ms = [](double t) { return std::round(t * 1000) / 1000; };
    nlohmann::json cars = nlohmann::json::array();
    for (size_t i = 0; i < snapshot_.cars.size(); ++i) {
      const CarRow& c = snapshot_.cars[i];
      // Standings are in order of place, so the first row, index 0, gets rank 1.
      cars.push_back(
          {{"name", c.name}, {"rank", i + 1}, {"finished", c.finished}, {"player", c.player}});
    }
    nlohmann::json doc = {{"cars", cars},
                          {"playerRankText", snapshot_.playerRankText},
                          {"playerRank", snapshot_.playerRank},
                          {"playerFinished", snapshot_.playerFinished},
                          {"resultsShown", snapshot_.resultsShown},
                          {"prize", snapshot_.prize}};
    if (finishAt_ >= 0) doc["playerFinishSeconds"] = ms(finishAt_);
    nlohmann::json phases = nlohmann::json::array();
    for (const Phase& p : phases_) phases.push_back({{"text", p.text}, {"at", ms(p.at)}});
    doc["countdown"] = std::move(phases);
    return doc.dump();
  }

 private:
  struct Phase {
    std::string text;
    double at;
  };
  struct CarRow {
    std::string name;
    bool finished = false, player = false;
  };
  struct Snapshot {
    bool taken = false;
    std::vector<CarRow> cars;
    std::string playerRankText;
    int playerRank = 0;
    bool playerFinished = false, resultsShown = false;
    int prize = 0;
  };

  sk::Ref<GameManager> manager_;
  bool looked_ = false;
  std::vector<Phase> phases_;
  double finishAt_ = -1;
  Snapshot snapshot_;
};

[[maybe_unused]] const bool registered = [] {
  addReportSection([] { return std::make_unique<RaceSection>(); });
  return true;
}();

}  // namespace
}  // namespace game
