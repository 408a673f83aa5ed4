// The upgrade component of a catalogue car: which kinds the car offers, its levels and the
// tables they index. It loads the levels from the profile, shows the chosen spoiler and paint,
// stores a level the shop changed, and in a race applies what the levels mean on the road.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace game {

class controller;

class carModifier : public sk::Component {
 public:
  sk::Ref<controller> controllerRef;
  bool engineUpgrade = false;
  int I_engineUpgrade = 0;
  std::vector<int> P_engineUpgrade;
  bool spoilerUpgrade = false;
  int I_spoilerUpgrade = 0;
  std::vector<sk::Ref<sk::GameObject>> L_spoilerUpgrade;
  std::vector<int> P_spoilerUpgrade;
  bool nitrusUpgrade = false;
  int I_nitrusUpgrade = 0;
  std::vector<int> P_nitrusUpgrade;
  sk::Ref<sk::GameObject> car;
  bool colorUpgrade = false;
  int I_colorUpgrade = 0;
  std::vector<sk::AssetRef<sk::Material>> L_colorUpgrade;
  std::vector<int> P_colorUpgrade;
  bool wheelUpgrade = false;
  int I_wheelUpgrade = 0;
  std::vector<sk::Ref<sk::GameObject>> L_wheelUpgrade;
  std::vector<int> P_wheelUpgrade;
  bool handlingUpgrade = false;
  int I_handlingUpgrade = 0;
  std::vector<int> P_handlingUpgrade;

  // What one level of each kind does in a race (level k multiplies by 1 + k × step).
  static constexpr float kEnginePowerStep = 0.10f;       // power curve
  static constexpr float kHandlingGripStep = 0.06f;      // sideways friction stiffness
  static constexpr float kWheelGripStep = 0.05f;         // forward and sideways stiffness
  static constexpr float kNitrusReservePerLevel = 2.5f;  // seconds of boost at the start

  void onStart() override;
  void onUpdate() override;

  void applyUpgrades();
  void test();
  // Loads the six levels from the profile into the level fields (no showing).
  void loadLevels();

  static void describe(sk::ComponentBuilder<carModifier>& b);

 private:
  void updateValues();
  void applySpoilerUpgrade();
  void applyColorUpgrade();
  void applyWheelSet();
  void attachWheelSet();
  void updatePrices(std::vector<int>& givenArray, int index);
  void applyDrivingUpgrades();
  // The level to show or apply: the stored one, or 0 (with one log line) when it is outside
  // the kind's table. The stored value itself is left alone.
  int usable(int level, size_t tableSize, const char* kind);

  std::set<std::string> warned_;
};

}  // namespace game
