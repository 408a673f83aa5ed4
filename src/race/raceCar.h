// Which catalogue car a race places. The garage lets the player race only a car they own; a
// race scene started by name (--scene) or a store changed by hand must not hand out another.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace sk {
class GameObject;
class PreferencesStore;
}  // namespace sk

namespace game {

struct RaceCarChoice {
  int index = -1;    // into the catalogue; -1: none may race
  std::string note;  // why it is not the chosen car, empty when it is
};

// The chosen car ("pointer") if the player owns it, else the first car they own, else the
// first free car (the garage gives it to anyone for nothing); none when there is no such car.
RaceCarChoice raceCarChoice(const std::vector<sk::Ref<sk::GameObject>>& catalogue,
                            const sk::PreferencesStore& store);

}  // namespace game
