/*
 * Shows either the row of kinds or the levels of one kind, and the kind's flag marks which levels
 * are open. organiseUpgradesPanel lays out the kinds, openKind hides them and builds one button
 * for each level, and a click goes through buy to applyPurchase. Money and levels are read from
 * the preferences store, so after a purchase the level row is destroyed and built again. xPointer
 * is the shared layout cursor and is reset before a row is laid out.
 */
#include "garage/CarUpgrades.h"

#include "garage/awakeManager.h"
#include "garage/carModifier.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "vehicle/controller.h"

namespace game {

// Indexed by Kind, so the entries must stay in the order of the enum. The member pointers let one
// set of methods serve all kinds.
const CarUpgrades::KindInfo CarUpgrades::kKinds[KindCount] = {
    {profile::kEngine, &CarUpgrades::engineUpgrade, &CarUpgrades::enginePrice,
     &CarUpgrades::engineFlag, &carModifier::engineUpgrade, &carModifier::P_engineUpgrade},
    {profile::kSpoiler, &CarUpgrades::spoilerUpgrade, &CarUpgrades::spoilerPrice,
     &CarUpgrades::spoilerFlag, &carModifier::spoilerUpgrade, &carModifier::P_spoilerUpgrade},
    {profile::kNitrus, &CarUpgrades::nitrusUpgrade, &CarUpgrades::nitrusPrice,
     &CarUpgrades::nitrusFlag, &carModifier::nitrusUpgrade, &carModifier::P_nitrusUpgrade},
    {profile::kColor, &CarUpgrades::colorUpgrade, &CarUpgrades::colorPrice, &CarUpgrades::colorFlag,
     &carModifier::colorUpgrade, &carModifier::P_colorUpgrade},
    {profile::kWheel, &CarUpgrades::wheelUpgrade, &CarUpgrades::wheelPrice, &CarUpgrades::wheelFlag,
     &carModifier::wheelUpgrade, &carModifier::P_wheelUpgrade},
    {profile::kHandling, &CarUpgrades::handlingUpgrade, &CarUpgrades::handlingPrice,
     &CarUpgrades::handlingFlag, &carModifier::handlingUpgrade, &carModifier::P_handlingUpgrade},
};

void CarUpgrades::describe(sk::ComponentBuilder<CarUpgrades>& b) {
  b.field("xPointer", &CarUpgrades::xPointer)
      .field("list", &CarUpgrades::list)
      .field("chilldObject", &CarUpgrades::chilldObject)
      .field("exitPanelButton", &CarUpgrades::exitPanelButton);
  for (const KindInfo& k : kKinds) {
    // The word must end in "Upgrade": that ending is cut off and "Price" and "Flag" are put in its
    // place. The word is also part of the key for the saved level, so changing it affects both
    // scene fields and saves.
    std::string w = k.word;
    std::string base = w.substr(0, w.size() - std::string("Upgrade").size());
    b.field(w, k.button).field(base + "Price", k.price).field(base + "Flag", k.flag);
  }
  b.field("generatedArray", &CarUpgrades::generatedArray)
      .op("backButton", &CarUpgrades::backButton)
      .op("engineUpgradeButton", &CarUpgrades::engineUpgradeButton)
      .op("spoilerUpgradeButton", &CarUpgrades::spoilerUpgradeButton)
      .op("nitrusUpgradeButton", &CarUpgrades::nitrusUpgradeButton)
      .op("colorUpgradeButton", &CarUpgrades::colorUpgradeButton)
      .op("wheelUpgradeButton", &CarUpgrades::wheelUpgradeButton)
      .op("handlingUpgradeButton", &CarUpgrades::handlingUpgradeButton);
}

using profile::store;

// Returns the component on the catalogue template, so levels applied to it land on the template.
// An index out of range or an empty entry throws; only a missing carModifier is tolerated.
carModifier* CarUpgrades::chosenCar() {
  sk::GameObject* tmpl = list->vehicles.at(validCarIndex(engine(), *list)).get();
  if (!tmpl) throw sk::MissingReference("catalogue entry is missing");
  carModifier* m = tmpl->getComponent<carModifier>();
  if (!m) {
    static std::string warnedFor;
    // Remembers one name, so reopening the shop for the same car logs nothing more, while a
    // different car without upgrades is reported.
    if (warnedFor != tmpl->name)
      sk::logWarning("catalogue car '", tmpl->name, "' has no carModifier; it offers no upgrades");
    warnedFor = tmpl->name;
  }
  return m;
}

// Opening the screen lays the row out again for the car chosen now, which browsing may have
// changed since the last time.
void CarUpgrades::onEnable() {
  // An open level row is left as it is when the screen is enabled again.
  for (const KindInfo& info : kKinds)
    if (this->*info.flag) return;
  disablePanel();
  organiseUpgradesPanel();
}

void CarUpgrades::onStart() {
  organiseUpgradesPanel();
}

// Only shows buttons and never hides one, so the old row must be hidden first when the car may
// have changed. Kinds not offered leave no gap: three offered kinds stand at -520, -310 and -100.
void CarUpgrades::organiseUpgradesPanel() {
  xPointer = kFirstX;
  carModifier* m = chosenCar();
  if (!m) return;
  // Laid out in this order, which differs from the order of the fields.
  for (Kind k : {Engine, Handling, Nitrus, Wheel, Spoiler, Color}) {
    const KindInfo& info = kKinds[k];
    if (!(m->*info.offered)) continue;
    sk::GameObject& button = *(this->*info.button);
    button.setActive(true);
    (this->*info.price)->setText("");
    button.transform().setLocalPosition({static_cast<float>(xPointer), 0, 0});
    xPointer += kStepX;
  }
}

void CarUpgrades::disablePanel() {
  for (const KindInfo& info : kKinds) (this->*info.button)->setActive(false);
}

void CarUpgrades::openKind(Kind k) {
  const KindInfo& info = kKinds[k];
  // A second call for an open kind would build its row twice.
  if (this->*info.flag) return;
  carModifier* m = chosenCar();
  if (!m) return;
  xPointer = kFirstX;
  // A reference to the car's own table, not a copy: the click handlers keep its address, so the
  // table must outlive the level buttons.
  std::vector<int>& prices = m->*info.prices;
  // Sized in advance because generateArray stores each button by its index.
  generatedArray.assign(prices.size(), nullptr);
  const std::string name = m->controllerRef->carName;
  for (int i = 0; i < static_cast<int>(prices.size()); ++i) {
    int stored = store(engine()).getInt(profile::levelKey(name, info.word));
    generateArray(info.word, *(this->*info.button), prices, i, *(this->*info.price), stored);
  }
  this->*info.flag = true;
  disablePanel();
  exitPanelButton->setActive(false);
}

void CarUpgrades::engineUpgradeButton() {
  openKind(Engine);
}
void CarUpgrades::spoilerUpgradeButton() {
  openKind(Spoiler);
}
void CarUpgrades::nitrusUpgradeButton() {
  openKind(Nitrus);
}
void CarUpgrades::colorUpgradeButton() {
  openKind(Color);
}
void CarUpgrades::wheelUpgradeButton() {
  openKind(Wheel);
}
void CarUpgrades::handlingUpgradeButton() {
  openKind(Handling);
}

void CarUpgrades::generateArray(const std::string& testUpgradeString, sk::GameObject& obj,
                                std::vector<int>& length, int i, sk::Text& priceTextBox,
                                int upgradeType) {
  // The current level is tested first, so it reads "selected" even when its price is zero. With
  // prices 0, 500 and 900 and level 0 stored, the row reads selected, 500, 900.
  if (i == upgradeType)
    priceTextBox.setText("selected");
  else if (length[i] != 0)
    priceTextBox.setText(std::to_string(length[i]));
  else
    priceTextBox.setText("owned");
  // The text is set on the kind's own label before copying, so the copy carries it along.
  // organiseUpgradesPanel later clears what the last level left there.
  sk::GameObject& copy = scene().instantiate(obj, sk::Vec3(0), sk::identityQuat());
  copy.transform().setParent(&chilldObject->transform(), false);
  copy.transform().setLocalScale({1, 1, 1});
  copy.transform().setLocalPosition({static_cast<float>(xPointer), 0, 0});
  if (sk::Button* button = copy.getComponent<sk::Button>()) {
    // The price is read when the button is clicked, from the live table.
    std::vector<int>* prices = &length;
    sk::Ref<CarUpgrades> self(this);
    // The stored level is captured by value, so this handler compares against the level at the
    // time the row was built; the rebuild after a purchase gives the buttons the new one. If the
    // shop is gone, the click does nothing.
    button->addListener([self, prices, testUpgradeString, i, upgradeType] {
      if (CarUpgrades* shop = self.get())
        shop->buy(testUpgradeString, (*prices)[i], i, upgradeType);
    });
  }
  copy.setActive(true);
  generatedArray[i] = &copy;
  xPointer += kStepX;
}

// Here i is the price, k the level clicked and upgradeType the level stored when the row was
// built. A priced level must be above the stored one and affordable: with 1200 in money, level 2
// at 500 over a stored level 1 leaves 700. Otherwise a priced level is refused without a message.
void CarUpgrades::buy(const std::string& testUpgradeString, int i, int k, int upgradeType) {
  sk::PreferencesStore& p = store(engine());
  int money = p.getInt(profile::kCurrency);
  if (upgradeType < k && money >= i) {
    p.setInt(profile::kCurrency, money - i);
    applyPurchase(testUpgradeString, k);
    p.flush();  // saved before the shop shows it
    refreshCurrentCanvas();
  }
  // A level priced zero can be switched to in either direction, and no money is taken.
  if (i == 0) {
    applyPurchase(testUpgradeString, k);
    p.flush();
    refreshCurrentCanvas();
  }
}

void CarUpgrades::applyPurchase(const std::string& testUpgradeString, int value) {
  carModifier* m = chosenCar();
  if (!m) return;
  // Loaded before one level is changed, since loading afterwards could overwrite the new value.
  m->loadLevels();
  if (testUpgradeString == profile::kEngine)
    m->I_engineUpgrade = value;
  else if (testUpgradeString == profile::kSpoiler)
    m->I_spoilerUpgrade = value;
  else if (testUpgradeString == profile::kNitrus)
    m->I_nitrusUpgrade = value;
  else if (testUpgradeString == profile::kColor)
    m->I_colorUpgrade = value;
  else if (testUpgradeString == profile::kWheel)
    m->I_wheelUpgrade = value;
  else if (testUpgradeString == profile::kHandling)
    m->I_handlingUpgrade = value;
  m->test();
}

void CarUpgrades::clearLevelButtons() {
  // Slots that are empty or whose object is already gone are skipped.
  for (auto& b : generatedArray)
    if (sk::GameObject* g = b.get()) scene().destroy(*g);
  generatedArray.clear();
}

void CarUpgrades::refreshCurrentCanvas() {
  for (Kind k : {Engine, Spoiler, Nitrus, Color, Wheel, Handling}) {
    const KindInfo& info = kKinds[k];
    if (!(this->*info.flag)) continue;
    clearLevelButtons();
    // The flag must be lowered before openKind, which returns at once for a kind marked open.
    // Reopening reads the stored level again and renews the labels.
    this->*info.flag = false;
    openKind(k);
    return;
  }
}

void CarUpgrades::backButton() {
  // With no level buttons there is nothing to go back from, and the row of kinds stays as it is.
  if (generatedArray.empty()) return;
  clearLevelButtons();
  exitPanelButton->setActive(true);
  organiseUpgradesPanel();
  // With all flags down a kind can be opened again, and the next onEnable lays the row out afresh.
  for (const KindInfo& info : kKinds) this->*info.flag = false;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::CarUpgrades)
