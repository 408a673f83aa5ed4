// The run report's "utilities" section: the pauses and ads the autoplay went through.
#include <cmath>
#include <nlohmann/json.hpp>

#include "autoplay/run_report.h"
#include "autoplay/utilities_log.h"
#include "platform/core/engine.h"

namespace game {
namespace {

// Keeps three decimals, so 12.34567 becomes 12345.67, then 12346, then 12.346. The -1 that marks
// an ad as not shown or not closed comes through unchanged.
double rounded(double s) {
  return std::round(s * 1000) / 1000;
}

class UtilitiesSection : public ReportSection {
 public:
  const char* name() const override { return "utilities"; }
  // The log is borrowed from the engine's services and looked up again at each scene change. Until
  // a lookup finds one the pointer is null, and json() then returns "null", which drops the
  // section from the report.
  void sceneChanged(sk::Scene& s) override { log_ = s.engine().service<UtilitiesLog>(); }
  void sample(sk::Engine&) override {}

  std::string json() const override {
    if (!log_) return "null";
    nlohmann::json doc;
    // Assigning an empty array first makes a run without pauses write [] here; an untouched key
    // would come out as null. The ads below are set up the same way.
    auto& pauses = doc["pauses"] = nlohmann::json::array();
    for (auto& p : log_->pauses)
      pauses.push_back({{"scene", p.scene},
                        {"how", p.how},
                        {"pausedAt", rounded(p.pausedAt)},
                        {"resumedAt", rounded(p.resumedAt)},
                        {"gameTimeAtPause", rounded(p.gameTimeAtPause)},
                        {"gameTimeAtResume", rounded(p.gameTimeAtResume)},
                        {"countdownAtPause", rounded(p.countdownAtPause)},
                        {"countdownAtResume", rounded(p.countdownAtResume)},
                        {"menuShown", p.menuShown},
                        {"menuHiddenAfter", p.menuHiddenAfter}});
    auto& ads = doc["ads"] = nlohmann::json::array();
    for (auto& a : log_->ads)
      ads.push_back({{"scene", a.scene},
                     {"kind", a.kind},
                     {"shownAt", rounded(a.shownAt)},
                     {"closedAt", rounded(a.closedAt)},
                     {"rewarded", a.rewarded},
                     {"moneyBefore", a.moneyBefore},
                     {"moneyAfter", a.moneyAfter}});
    doc["problems"] = log_->problems;
    return doc.dump();
  }

 private:
  const UtilitiesLog* log_ = nullptr;
};

[[maybe_unused]] const bool registered = [] {
  // Runs during static initialisation, so the section is registered without any other code naming
  // this class.
  addReportSection([] { return std::make_unique<UtilitiesSection>(); });
  return true;
}();

}  // namespace
}  // namespace game
