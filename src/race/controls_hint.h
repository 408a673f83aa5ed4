// The race controls, shown over the first race a player ever starts, in the words of the device
// in hand: the keys or the pad's buttons in a card on the left, or for a touch screen a picture
// of the two thumbs' areas above the countdown. It never covers the countdown's digits, and it
// goes once the player has used the controls or a few seconds after GO. Whether it was shown is
// kept in the preferences store.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/device_hint.h"

namespace game {

class GameManager;

class controlsHint : public sk::Component {
 public:
  static constexpr const char* kShownKey = "controlsHintShown";
  float secondsAfterGo = 3;  // s it stays once the cars are released, if nobody drives
  float seconds = 20;        // s at most from the race's start

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onGui() override;

  static void describe(sk::ComponentBuilder<controlsHint>& b) {
    b.field("secondsAfterGo", &controlsHint::secondsAfterGo)
        .field("seconds", &controlsHint::seconds);
  }

 private:
  bool driven() const;
  void drawKeys(sk::Hand hand, float w, float h);
  void drawThumbs(float w, float h);

  sk::Ref<GameManager> manager_;
  float shownFor_ = 0;
  float afterGo_ = 0;
};

}  // namespace game
