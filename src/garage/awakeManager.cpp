/*
 * Runs the garage menu: it switches the canvases, steps through the car catalogue, sells the shown
 * car and loads a race scene. The preferences store holds the money, the ownership marks and the
 * chosen car's index, and the labels and buttons are drawn from it. On creation the stored index
 * picks the car to build; a browse step then removes the tagged car, saves the new index, builds
 * the next car and rewrites the info. vehiclePointer and the stored index have to move together,
 * because the model is built from the first while name and price are read through the second.
 */
#include "garage/awakeManager.h"

#include <optional>

#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui_device.h"
#include "vehicle/controller.h"

namespace game {

void awakeManager::describe(sk::ComponentBuilder<awakeManager>& b) {
  b.field("lerpTime", &awakeManager::lerpTime)
      .field("CameraObject", &awakeManager::CameraObject)
      .field("DeafaultCanvas", &awakeManager::DeafaultCanvas)
      .field("DeafaultCanvasCurrency", &awakeManager::DeafaultCanvasCurrency)
      .field("mapSelectorCanvas", &awakeManager::mapSelectorCanvas)
      .field("upgradesCurrency", &awakeManager::upgradesCurrency)
      .field("upgradesCanvas", &awakeManager::upgradesCanvas)
      .field("vehicleSelectCanvas", &awakeManager::vehicleSelectCanvas)
      .field("buyButton", &awakeManager::buyButton)
      .field("startButton", &awakeManager::startButton)
      .field("listOfVehicles", &awakeManager::listOfVehicles)
      .field("currency", &awakeManager::currency)
      .field("carInfo", &awakeManager::carInfo)
      .field("toRotate", &awakeManager::toRotate)
      .field("rotateSpeed", &awakeManager::rotateSpeed)
      .field("vehiclePointer", &awakeManager::vehiclePointer)
      .op("getCarInfo", &awakeManager::getCarInfo)
      .op("rightButton", &awakeManager::rightButton)
      .op("leftButton", &awakeManager::leftButton)
      .op("BuyButton", &awakeManager::BuyButton)
      .op("DeafaultCanvasStartButton", &awakeManager::DeafaultCanvasStartButton)
      .op("vehicleSelectCanvasStartButton", &awakeManager::vehicleSelectCanvasStartButton)
      .op("startGameButton", &awakeManager::startGameButton)
      .op("raceButton", &awakeManager::raceButton)
      .op("upgradesCanvasButton", &awakeManager::upgradesCanvasButton)
      .op("loadMarioMap", &awakeManager::loadMarioMap)
      .op("loadComunityMap", &awakeManager::loadComunityMap);
}

using profile::store;

// An empty catalogue also gives 0, so the result is a valid index only when there is at least one
// car; the at() lookups in this file throw otherwise.
int validCarIndex(sk::Engine& engine, const vehicleList& list) {
  int pointer = store(engine).getInt(profile::kPointer);
  int n = static_cast<int>(list.vehicles.size());
  if (pointer >= 0 && pointer < n) return pointer;
  static std::optional<int> warnedFor;
  // warnedFor is shared by all callers and starts empty, which differs from any number, so the
  // first bad value is logged. A stored 9 with 5 cars logs once and then stays quiet until another
  // bad value, say 12, turns up.
  if (warnedFor != pointer) {
    sk::logWarning("stored car number ", pointer, " is outside the catalogue of ", n,
                   " cars; showing car 0");
    warnedFor = pointer;
  }
  return 0;
}

int awakeManager::storedPointer() {
  return validCarIndex(engine(), *listOfVehicles);
}

// Returns the controller of the catalogue template, not of the car built in the scene, so name and
// price can be read whether or not a car stands there.
controller& awakeManager::shownTemplate() {
  sk::GameObject* tmpl = listOfVehicles->vehicles.at(storedPointer()).get();
  if (!tmpl) throw sk::MissingReference("catalogue entry is missing");
  controller* c = tmpl->getComponent<controller>();
  if (!c) throw sk::MissingReference("catalogue car '" + tmpl->name + "' has no controller");
  return *c;
}

void awakeManager::onCreate() {
  mapSelectorCanvas->setActive(false);
  DeafaultCanvas->setActive(true);
  vehicleSelectCanvas->setActive(false);
  refreshMoneyLabels();
  // Set before showCar, which builds whatever car vehiclePointer names. An index outside the
  // catalogue has become 0 here, the same car getCarInfo will describe.
  vehiclePointer = storedPointer();
  showCar(false);
  getCarInfo();
}

void awakeManager::onUpdate() {
  refreshMoneyLabels();
}

void awakeManager::refreshMoneyLabels() {
  // The default and upgrade screens follow every purchase, the shop's too.
  int money = store(engine()).getInt(profile::kCurrency);
  // Runs every frame, so the texts are rewritten only when the amount changes. shownMoney_ starts
  // at -1, which lets a balance of 0 still be written the first time.
  if (money == shownMoney_) return;
  shownMoney_ = money;
  DeafaultCanvasCurrency->setText(profile::moneyText(money));
  upgradesCurrency->setText(profile::moneyText(money));
}

// Adds a car without removing the one before it; the browse methods destroy that first. Parented
// to toRotate the car follows its turning, otherwise it only takes the rotation toRotate has at
// this moment.
void awakeManager::showCar(bool onTurntable) {
  sk::GameObject* tmpl = listOfVehicles->vehicles.at(vehiclePointer).get();
  if (!tmpl) throw sk::MissingReference("catalogue entry is missing");
  sk::GameObject& car = scene().instantiate(*tmpl, sk::Vec3(0), toRotate->transform().rotation());
  // A showpiece: it stands where it is put and turns with the turntable, not with physics.
  if (auto* body = car.getComponent<sk::Rigidbody>()) body->isKinematic = true;
  if (onTurntable) car.transform().setParent(&toRotate->transform(), true);
}

void awakeManager::getCarInfo() {
  sk::PreferencesStore& p = store(engine());
  controller& c = shownTemplate();
  std::string money = profile::moneyText(p.getInt(profile::kCurrency));
  currency->setText(money);
  // Exactly one of the two buttons is left active. Ownership is read from the store alone, so a
  // car priced 0 also shows the buy button until it has been bought.
  if (profile::isOwned(p, c.carName)) {
    carInfo->setText("Owned");
    startButton->setActive(true);
    buyButton->setActive(false);
  } else {
    carInfo->setText(c.carName + " $ " + std::to_string(c.carPrice));
    startButton->setActive(false);
    buyButton->setActive(true);
  }
}

void awakeManager::rightButton() {
  // The size becomes an int before 1 is taken off, so an empty catalogue gives -1 and returns here
  // instead of wrapping. With 5 cars the step stops at index 4.
  if (vehiclePointer >= static_cast<int>(listOfVehicles->vehicles.size()) - 1) return;
  // Looked up before showCar runs, while the tag cannot yet find the new car.
  if (sk::GameObject* shown = scene().findWithTag("Player")) scene().destroy(*shown);
  ++vehiclePointer;
  // Must come before getCarInfo, which finds its car through the stored index and would otherwise
  // describe the previous one.
  store(engine()).setInt(profile::kPointer, vehiclePointer);
  showCar(true);
  getCarInfo();
}

void awakeManager::leftButton() {
  if (vehiclePointer <= 0) return;
  if (sk::GameObject* shown = scene().findWithTag("Player")) scene().destroy(*shown);
  --vehiclePointer;
  store(engine()).setInt(profile::kPointer, vehiclePointer);
  showCar(true);
  getCarInfo();
}

void awakeManager::BuyButton() {
  sk::PreferencesStore& p = store(engine());
  controller& c = shownTemplate();
  int money = p.getInt(profile::kCurrency);
  // Money equal to the price is enough: 500 against a price of 500 buys the car and leaves 0.
  if (money < c.carPrice) return;
  p.setInt(profile::kCurrency, money - c.carPrice);
  profile::markOwned(p, c.carName);
  p.flush();  // saved before the screen shows the car as owned
  getCarInfo();
  refreshMoneyLabels();
}

// The one switch that sets all four canvases, and so the one that closes the upgrades screen.
void awakeManager::DeafaultCanvasStartButton() {
  mapSelectorCanvas->setActive(false);
  DeafaultCanvas->setActive(false);
  upgradesCanvas->setActive(false);
  vehicleSelectCanvas->setActive(true);
}

void awakeManager::vehicleSelectCanvasStartButton() {
  mapSelectorCanvas->setActive(false);
  vehicleSelectCanvas->setActive(false);
  DeafaultCanvas->setActive(true);
}

void awakeManager::startGameButton() {
  DeafaultCanvas->setActive(false);
  vehicleSelectCanvas->setActive(false);
  mapSelectorCanvas->setActive(true);
}

void awakeManager::raceButton() {
  if (profile::isOwned(store(engine()), shownTemplate().carName)) {
    startGameButton();
    return;
  }
  DeafaultCanvasStartButton();
  // Run before the focus moves, because it is what activates the buy button for a car not owned.
  getCarInfo();
  if (sk::GuiDevice* gui = sk::GuiDevice::of(engine())) gui->focusOn(*buyButton);
}

void awakeManager::upgradesCanvasButton() {
  upgradesCanvas->setActive(true);
  vehicleSelectCanvas->setActive(false);
}

void awakeManager::loadMarioMap() {
  engine().loadScene("superMarioMap");
}
void awakeManager::loadComunityMap() {
  engine().loadScene("ComunityMap");
}

}  // namespace game

SK_REGISTER_COMPONENT(game::awakeManager)
