// The upgrade shop: a row of the kinds the chosen car offers; a kind opens a row of its levels,
// each labelled with its price, "owned" or "selected"; a level is bought or switched to.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class vehicleList;
class carModifier;

class CarUpgrades : public sk::Component {
 public:
  static constexpr int kFirstX = -520;
  static constexpr int kStepX = 210;

  int xPointer = kFirstX;
  sk::Ref<vehicleList> list;
  sk::Ref<sk::GameObject> chilldObject;
  sk::Ref<sk::GameObject> exitPanelButton;
  sk::Ref<sk::GameObject> engineUpgrade;
  sk::Ref<sk::Text> enginePrice;
  bool engineFlag = false;
  sk::Ref<sk::GameObject> spoilerUpgrade;
  sk::Ref<sk::Text> spoilerPrice;
  bool spoilerFlag = false;
  sk::Ref<sk::GameObject> nitrusUpgrade;
  sk::Ref<sk::Text> nitrusPrice;
  bool nitrusFlag = false;
  sk::Ref<sk::GameObject> colorUpgrade;
  sk::Ref<sk::Text> colorPrice;
  bool colorFlag = false;
  sk::Ref<sk::GameObject> wheelUpgrade;
  sk::Ref<sk::Text> wheelPrice;
  bool wheelFlag = false;
  sk::Ref<sk::GameObject> handlingUpgrade;
  sk::Ref<sk::Text> handlingPrice;
  bool handlingFlag = false;
  std::vector<sk::Ref<sk::GameObject>> generatedArray;

  void onEnable() override;
  void onStart() override;

  void backButton();
  void engineUpgradeButton();
  void spoilerUpgradeButton();
  void nitrusUpgradeButton();
  void colorUpgradeButton();
  void wheelUpgradeButton();
  void handlingUpgradeButton();

  static void describe(sk::ComponentBuilder<CarUpgrades>& b);

 private:
  enum Kind { Engine, Spoiler, Nitrus, Color, Wheel, Handling, KindCount };
  struct KindInfo {
    const char* word;
    sk::Ref<sk::GameObject> CarUpgrades::*button;
    sk::Ref<sk::Text> CarUpgrades::*price;
    bool CarUpgrades::*flag;
    bool carModifier::*offered;
    std::vector<int> carModifier::*prices;
  };
  static const KindInfo kKinds[KindCount];

  void organiseUpgradesPanel();
  void disablePanel();
  void openKind(Kind k);
  void generateArray(const std::string& testUpgradeString, sk::GameObject& obj,
                     std::vector<int>& length, int i, sk::Text& priceTextBox, int upgradeType);
  void buy(const std::string& testUpgradeString, int i, int k, int upgradeType);
  void applyPurchase(const std::string& testUpgradeString, int value);
  void refreshCurrentCanvas();
  // The chosen car's upgrade component; nullptr (with one log line) for a car without one,
  // which then offers nothing.
  carModifier* chosenCar();
  void clearLevelButtons();
};

}  // namespace game
