// Leaves an open map for the garage: Escape (a phone's back), pad B, or a button bound to
// backToGarage. R (pad Y) puts the car back on its wheels through its own ButtonReset. Also
// shows the car's speed and gear when given the labels.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

inline constexpr const char* kGarageScene = "awakeScene";

class FreeRoamExit : public sk::Component {
 public:
  sk::Ref<sk::Text> speedLabel;
  sk::Ref<sk::Text> gearLabel;
  // Off where a pause menu owns Escape (it opens the menu, whose garage button leaves).
  bool escapeToGarage = true;

  void onUpdate() override;
  void backToGarage();

  static void describe(sk::ComponentBuilder<FreeRoamExit>& b) {
    b.field("speedLabel", &FreeRoamExit::speedLabel)
        .field("gearLabel", &FreeRoamExit::gearLabel)
        .field("escapeToGarage", &FreeRoamExit::escapeToGarage)
        .op("backToGarage", &FreeRoamExit::backToGarage);
  }

 private:
  void showDashboard();
  bool padBackHeld_ = false;
  bool padResetHeld_ = false;
  bool wasPaused_ = false;
  bool leaving_ = false;
};

}  // namespace game
