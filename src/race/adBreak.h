// The race's ad break: when the player has finished every second race, the interstitial is
// asked for before the results come up. The count of finished races since the last ad is kept
// in the store, so that quitting between races does not skip the break.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "race/GameManager.h"
#include "utilities/AdManager.h"

namespace game {

class adBreak : public sk::Component {
 public:
  static constexpr const char* kCountKey = "racesSinceAd";
  sk::Ref<AdManager> ads;
  sk::Ref<GameManager> manager;
  int everyRaces = 2;

  void onFixedUpdate() override;

  static void describe(sk::ComponentBuilder<adBreak>& b) {
    b.field("ads", &adBreak::ads)
        .field("manager", &adBreak::manager)
        .field("everyRaces", &adBreak::everyRaces);
  }

 private:
  bool done_ = false;
};

}  // namespace game
