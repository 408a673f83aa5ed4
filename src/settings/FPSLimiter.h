// Holds the game's frame rate to the display's refresh rate, set once before the first frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class FPSLimiter : public sk::Component {
 public:
  void onStart() override;
  static void describe(sk::ComponentBuilder<FPSLimiter>&) {}
};

}  // namespace game
