/*
 * Fills in the texts of the upgrade shop and greys out the levels the player cannot pay for. Each
 * update looks up the car at the stored catalogue index, then serves one of two views: the level
 * buttons of the kind whose flag is set, or, with no flag set, the current level on each offered
 * kind's button. Both views run over kKinds, which ties a kind's key word to the matching members
 * of the shop and the car. The profile is only read here; buying happens elsewhere.
 */
#include "garage/upgradeLabels.h"

#include <cmath>
#include <cstdio>

#include "garage/CarUpgrades.h"
#include "garage/carModifier.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "vehicle/controller.h"

namespace game {
namespace {

// One row per upgrade kind. The pointers to members let the same loop reach the right button, flag
// and price table on whichever shop and car are current.
struct Kind {
  const char* word;
  const char* name;
  sk::Ref<sk::GameObject> CarUpgrades::*button;
  bool CarUpgrades::*flag;
  bool carModifier::*offered;
  std::vector<int> carModifier::*prices;
};

// Each row must name members of the same kind throughout, since a mixed row would show one kind's
// prices under another's name. The order also decides which flag wins if several are set.
const Kind kKinds[] = {
    {profile::kEngine, "Engine", &CarUpgrades::engineUpgrade, &CarUpgrades::engineFlag,
     &carModifier::engineUpgrade, &carModifier::P_engineUpgrade},
    {profile::kSpoiler, "Spoiler", &CarUpgrades::spoilerUpgrade, &CarUpgrades::spoilerFlag,
     &carModifier::spoilerUpgrade, &carModifier::P_spoilerUpgrade},
    {profile::kNitrus, "Nitro", &CarUpgrades::nitrusUpgrade, &CarUpgrades::nitrusFlag,
     &carModifier::nitrusUpgrade, &carModifier::P_nitrusUpgrade},
    {profile::kColor, "Paint", &CarUpgrades::colorUpgrade, &CarUpgrades::colorFlag,
     &carModifier::colorUpgrade, &carModifier::P_colorUpgrade},
    {profile::kWheel, "Wheels", &CarUpgrades::wheelUpgrade, &CarUpgrades::wheelFlag,
     &carModifier::wheelUpgrade, &carModifier::P_wheelUpgrade},
    {profile::kHandling, "Handling", &CarUpgrades::handlingUpgrade, &CarUpgrades::handlingFlag,
     &carModifier::handlingUpgrade, &carModifier::P_handlingUpgrade},
};

const Kind* kindOf(const std::string& word) {
  for (const Kind& k : kKinds)
    if (word == k.word) return &k;
  return nullptr;
}

// A missing button, child or text component is skipped quietly. The text is set only when it
// differs, because this runs on every update.
void setChild(sk::GameObject* button, const char* child, const std::string& value) {
  sk::Transform* t = button ? button->transform().find(child) : nullptr;
  sk::Text* text = t ? t->gameObject().getComponent<sk::Text>() : nullptr;
  if (text && text->text != value) text->setText(value);
}

std::string percent(float step, int level, const char* what) {
  // Rounded to the nearest whole number, so that a float product just under it does not lose one:
  // a step of 0.06 at level 3 gives "+18 %".
  return "+" + std::to_string(static_cast<int>(std::lround(step * 100 * level))) + " % " + what;
}

}  // namespace

std::string upgradeLabels::levelName(const std::string& kind, int level) {
  const Kind* k = kindOf(kind);
  if (!k) return "";
  return std::string(k->name) + " " + std::to_string(level);
}

// Uses the same step constants that carModifier declares for the race, so a change there also
// changes these texts. An unknown kind gives an empty text above level 0.
std::string upgradeLabels::gainOf(const std::string& kind, int level) {
  if (level == 0)
    return kind == profile::kSpoiler ? "no wing"
           : kind == profile::kColor ? "factory colour"
                                     : "as delivered";
  if (kind == profile::kEngine) return percent(carModifier::kEnginePowerStep, level, "power");
  if (kind == profile::kHandling)
    return percent(carModifier::kHandlingGripStep, level, "side grip");
  if (kind == profile::kWheel) return percent(carModifier::kWheelGripStep, level, "grip");
  if (kind == profile::kNitrus) {
    char out[32];
    // At 2.5 s per level, level 3 reads "+7.5 s nitro".
    std::snprintf(out, sizeof out, "+%.1f s nitro",
                  static_cast<double>(carModifier::kNitrusReservePerLevel * level));
    return out;
  }
  if (kind == profile::kSpoiler) return "wing style " + std::to_string(level);
  if (kind == profile::kColor) return "colour " + std::to_string(level);
  return "";
}

void upgradeLabels::onUpdate() {
  CarUpgrades* s = shop.get();
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!s || !p || !s->list) return;
  const auto& cars = s->list->vehicles;
  int i = p->getInt("pointer", 0);
  // The stored index may lie outside the catalogue; then there is no car, and the labels stay as
  // they were.
  const sk::GameObject* car = i >= 0 && i < static_cast<int>(cars.size()) ? cars[i].get() : nullptr;
  const controller* c = car ? car->getComponent<controller>() : nullptr;
  const carModifier* m = car ? car->getComponent<carModifier>() : nullptr;
  if (!c || !m) return;
  for (const Kind& k : kKinds) {
    if (s->*(k.flag)) {
      // This kind's level row: button i is level i. A level above the car's that the money
      // does not cover is greyed out, as BUY is for a car (pressing it does nothing).
      const std::vector<int>& prices = m->*(k.prices);
      const int stored = p->getInt(profile::levelKey(c->carName, k.word));
      const int money = p->getInt(profile::kCurrency);
      for (size_t level = 0; level < s->generatedArray.size(); ++level) {
        sk::GameObject* b = s->generatedArray[level].get();
        setChild(b, "label", levelName(k.word, static_cast<int>(level)));
        setChild(b, "gain", gainOf(k.word, static_cast<int>(level)));
        auto* button = b ? b->getComponent<sk::Button>() : nullptr;
        // Levels up to the stored one stay pressable whatever they cost. With level 1 stored, 300
        // in money and prices 0, 200 and 500, buttons 0 and 1 are enabled and button 2 is greyed.
        // A button without a price keeps its state.
        if (button && level < prices.size())
          button->interactable = static_cast<int>(level) <= stored || prices[level] <= money;
      }
      // With a level row open, the kind buttons are not updated.
      return;
    }
  }
  for (const Kind& k : kKinds) {
    if (!(m->*(k.offered))) continue;
    int levels = static_cast<int>((m->*(k.prices)).size());
    int stored = p->getInt(profile::levelKey(c->carName, k.word));
    // A level outside the table is shown as 0, without changing the stored value.
    if (stored < 0 || stored >= levels) stored = 0;
    // Level 0 is in the price table too, so four prices give "of 3"; an empty table gives "Level 0
    // of 0" rather than a negative count.
    setChild((s->*(k.button)).get(), "gain",
             "Level " + std::to_string(stored) + " of " + std::to_string(std::max(levels - 1, 0)));
  }
}

void upgradeLabels::describe(sk::ComponentBuilder<upgradeLabels>& b) {
  b.field("shop", &upgradeLabels::shop);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::upgradeLabels)
