// The garage's reward for watching a rewarded ad: money, credited through the profile when the
// ad provider reports the reward earned, once per showing, and never otherwise (an ad skipped
// before its timer ran out pays nothing). It also greys its button while no ad is ready.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/listeners.h"
#include "platform/ui/text.h"

namespace sk::ads {
struct RewardEvent;
}

namespace game {

class adReward : public sk::Component {
 public:
  sk::Ref<sk::Button> button;                  // shows the rewarded ad
  std::vector<sk::Ref<sk::Text>> moneyLabels;  // the garage's money read-outs

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  static void describe(sk::ComponentBuilder<adReward>& b) {
    b.field("button", &adReward::button).field("moneyLabels", &adReward::moneyLabels);
  }

 private:
  void credit(const sk::ads::RewardEvent& e);

  sk::ListenerId listener_ = 0;
  uint64_t lastCredited_ = 0;  // the showing last paid for
};

}  // namespace game
