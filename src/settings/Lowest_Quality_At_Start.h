// Drops the renderer to its lowest quality level whenever it is enabled, and gives the three
// lowest levels their level-of-detail limits on the way down (level 2 the finest, level 0 the
// coarsest).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class Lowest_Quality_At_Start : public sk::Component {
 public:
  void onEnable() override;
  static void describe(sk::ComponentBuilder<Lowest_Quality_At_Start>&) {}
};

}  // namespace game
