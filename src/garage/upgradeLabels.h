// Says on each button of the upgrade shop what it gives: a kind button its level so far
// ("Level 1 of 3"), a level button its name and what it does in a race ("Engine 2" over
// "+20 % power"), from the steps the upgrades apply on the road. The price line stays the
// shop's own. Each button's texts are its children "label" and "gain".
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class CarUpgrades;

class upgradeLabels : public sk::Component {
 public:
  sk::Ref<CarUpgrades> shop;

  void onUpdate() override;

  // The kind by its key word ("engineUpgrade"): its name and what level k gives.
  static std::string levelName(const std::string& kind, int level);
  static std::string gainOf(const std::string& kind, int level);

  static void describe(sk::ComponentBuilder<upgradeLabels>& b);
};

}  // namespace game
