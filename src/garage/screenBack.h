// Back (Escape, a phone's back, pad B) on the garage's screens: it presses the first of its back
// buttons that is on screen, so that each screen goes back to the one before it exactly as its
// own button would; on the main screen, where there is no way back, it asks before the game
// quits. Screens added later join by listing their back button.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class screenBack : public sk::Component {
 public:
  // In the order they are tried: an inner view's button before its screen's.
  std::vector<sk::Ref<sk::Button>> backButtons;
  // The main screen: back there asks whether to leave the game.
  sk::Ref<sk::GameObject> home;

  void onUpdate() override;
  void onGui() override;

  // What back does now (also for a button and the autoplay).
  void goBack() { step(); }
  // The same, telling whether it did anything.
  bool step();
  bool askingToQuit() const { return asking_; }

  static void describe(sk::ComponentBuilder<screenBack>& b) {
    b.field("backButtons", &screenBack::backButtons)
        .field("home", &screenBack::home)
        .op("goBack", &screenBack::goBack);
  }

 private:
  bool backPressed();
  bool asking_ = false;
  bool padBackHeld_ = false, padAcceptHeld_ = false;
};

}  // namespace game
