// The race controls, shown over the first race a player ever starts: during the countdown and
// the first seconds of driving. Whether it was shown is kept in the preferences store.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class controlsHint : public sk::Component {
 public:
  static constexpr const char* kShownKey = "controlsHintShown";
  float seconds = 12;  // on screen from the race's start

  void onCreate() override;
  void onUpdate() override;
  void onGui() override;

  static void describe(sk::ComponentBuilder<controlsHint>& b) {
    b.field("seconds", &controlsHint::seconds);
  }

 private:
  float shownFor_ = 0;
};

}  // namespace game
