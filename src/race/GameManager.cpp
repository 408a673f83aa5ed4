#include "race/GameManager.h"

#include <algorithm>
#include <cmath>

#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/rect_transform.h"
#include "race/controls_hint.h"
#include "race/number_format.h"
#include "race/opponents.h"
#include "race/raceCar.h"
#include "race/raceSounds.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackWaypoints.h"

namespace game {

namespace {

sk::Text* childText(sk::GameObject& row, const char* name) {
  sk::Transform* t = row.transform().find(name);
  if (!t) throw sk::MissingReference(std::string("row has no child '") + name + "'");
  sk::Text* text = t->gameObject().getComponent<sk::Text>();
  if (!text) throw sk::MissingReference(std::string("row child '") + name + "' has no text");
  return text;
}

}  // namespace

void GameManager::describe(sk::ComponentBuilder<GameManager>& b) {
  b.field("list", &GameManager::list)
      .field("neeedle", &GameManager::neeedle)
      .field("startPosition", &GameManager::startPosition)
      .field("kph", &GameManager::kph)
      .field("currentPosition", &GameManager::currentPosition)
      .field("gearNum", &GameManager::gearNum)
      .field("nitrusSlider", &GameManager::nitrusSlider)
      .field("timeLeft", &GameManager::timeLeft)
      .field("timeLeftText", &GameManager::timeLeftText)
      .field("uiList", &GameManager::uiList)
      .field("uiListFolder", &GameManager::uiListFolder)
      .field("backImage", &GameManager::backImage)
      .field("prizeText", &GameManager::prizeText)
      .op("updateNeedle", &GameManager::updateNeedle)
      .op("changeGear", &GameManager::changeGear)
      .op("nitrusUI", &GameManager::nitrusUI)
      .op("loadAwakeScene", &GameManager::loadAwakeScene);
}

void GameManager::onCreate() {
  if (!gameObject().getComponent<controlsHint>()) gameObject().addComponent<controlsHint>();
  if (!gameObject().getComponent<raceSounds>()) gameObject().addComponent<raceSounds>();
  // 1. The chosen car at the start.
  const auto& catalogue = list->vehicles;
  if (catalogue.empty()) throw sk::MissingReference("the car catalogue is empty");
  const int pointer = chooseCar();
  if (pointer < 0) return;
  sk::GameObject* tmpl = catalogue.at(pointer).get();
  if (!tmpl)
    throw sk::MissingReference("catalogue entry " + std::to_string(pointer) + " is missing");
  scene().instantiate(*tmpl, startPosition->transform().position(),
                      startPosition->transform().rotation());
  // 2-3.
  sk::GameObject* player = scene().findWithTag("Player");
  if (!player) throw sk::MissingReference("no car tagged Player");
  RR = player->getComponent<controller>();
  presentVehicleObjects.clear();
  for (sk::GameObject* ai : scene().findGameObjectsWithTag("AI"))
    presentVehicleObjects.emplace_back(ai);
  fieldOpponents();
  // 6 (built first so that records can refer to their car).
  fullArray = presentVehicleObjects;
  fullArray.emplace_back(player);
  finishOrder_.assign(fullArray.size(), -1);
  finishTimes_.assign(fullArray.size(), -1.0f);
  // 4-5.
  presentVehicles.clear();
  for (int i = 0; i < static_cast<int>(fullArray.size()); ++i)
    presentVehicles.push_back(recordOf(i));
  temporaryArray.assign(presentVehicles.size(), nullptr);
  sk::GameObject* path = scene().findWithTag("path");
  trackWaypoints* track = path ? path->getComponent<trackWaypoints>() : nullptr;
  nodeCount_ = track ? static_cast<int>(track->nodeList().size()) : 0;
  // 7.
  startRoutine(timedLoop());
}

// Only a car the player may race, as the garage allows (a race started by name could hand out
// any): what is stored is left as it is. With none, the race is refused: back to the garage in
// a window, status 2 in a headless run.
int GameManager::chooseCar() {
  sk::PreferencesStore* prefs = engine().service<sk::PreferencesStore>();
  if (!prefs) return 0;
  RaceCarChoice choice = raceCarChoice(list->vehicles, *prefs);
  if (choice.index >= 0) {
    if (!choice.note.empty()) sk::logWarning(scene().name(), ": ", choice.note);
    return choice.index;
  }
  sk::logError(scene().name(), ": ", choice.note);
  const sk::AppConfig* cfg = engine().service<const sk::AppConfig>();
  if (cfg && !cfg->headless)
    engine().loadScene("awakeScene");
  else
    engine().quit(2);
  return -1;
}

// As many computer-driven cars as the command line asks for: those standing nearest the
// player's start race, so that the grid stays closed up; the others leave before the first
// step. Asking for more than the grid holds is an error that ends the game.
void GameManager::fieldOpponents() {
  std::optional<int> asked = opponentsAsked(engine());
  const int grid = static_cast<int>(presentVehicleObjects.size());
  if (!asked || *asked == grid) return;
  if (*asked > grid) {
    sk::logError("--opponents ", *asked, ": the grid of ", scene().name(), " holds 0 to ", grid,
                 " computer-driven cars");
    engine().quit(2);
    return;
  }
  const sk::Vec3 start = startPosition->transform().position();
  std::vector<std::pair<float, int>> byDistance;
  for (int i = 0; i < grid; ++i)
    byDistance.emplace_back(glm::length(presentVehicleObjects[i]->transform().position() - start),
                            i);
  std::sort(byDistance.begin(), byDistance.end());
  std::vector<bool> keep(static_cast<size_t>(grid), false);
  for (int k = 0; k < *asked; ++k) keep[static_cast<size_t>(byDistance[k].second)] = true;
  std::vector<sk::Ref<sk::GameObject>> kept;
  for (int i = 0; i < grid; ++i) {
    sk::GameObject& car = *presentVehicleObjects[i];
    if (keep[static_cast<size_t>(i)]) {
      kept.push_back(&car);
      continue;
    }
    car.setActive(false);
    scene().destroy(car);
  }
  presentVehicleObjects = std::move(kept);
  // The results list is built from the last place up: start it higher by the rows left out, so
  // that the leader stands in the top row as with the whole grid.
  startPositionXvalue += 50 * (grid - *asked);
  sk::logInfo("race: ", *asked, " of the grid's ", grid, " computer-driven cars race");
}

vehicle GameManager::recordOf(int car) const {
  sk::GameObject& obj = *fullArray[car];
  controller* c = obj.getComponent<controller>();
  inputManager* im = obj.getComponent<inputManager>();
  if (!c || !im) throw sk::MissingReference("car '" + obj.name + "' lacks its controller or input");
  vehicle v(im->currentNode, c->carName, c->hasFinished);
  v.car = car;
  v.finishOrder = finishOrder_[car];
  return v;
}

sk::Routine GameManager::timedLoop() {
  for (;;) {
    co_await sk::waitSeconds(0.7);
    sortArray();
  }
}

// Finished cars rank ahead of every car still racing, in the order they crossed the line;
// the others by their nearest node.
int GameManager::rankKey(const vehicle& v) const {
  if (v.hasFinished && v.finishOrder >= 0)
    return nodeCount_ + static_cast<int>(fullArray.size()) - v.finishOrder;
  return v.node;
}

void GameManager::noteFinishers() {
  for (size_t i = 0; i < fullArray.size(); ++i) {
    sk::GameObject* obj = fullArray[i].get();
    controller* c = obj ? obj->getComponent<controller>() : nullptr;
    if (c && c->hasFinished && finishOrder_[i] < 0) {
      finishOrder_[i] = finishers_++;
      finishTimes_[i] = raceClock_;
    }
  }
}

float GameManager::finishTime(int car) const {
  if (car < 0 || car >= static_cast<int>(finishTimes_.size())) return -1;
  return finishTimes_[static_cast<size_t>(car)];
}

void GameManager::sortArray() {
  const int n = static_cast<int>(presentVehicles.size());
  // Record i is rebuilt from car i of the fixed car list, as every pass starts: the sort's
  // ties then fall the same way every time, and a row never mixes two cars.
  for (int i = 0; i < n; ++i) presentVehicles[i] = recordOf(i);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (rankKey(presentVehicles[j]) < rankKey(presentVehicles[i]))
        std::swap(presentVehicles[i], presentVehicles[j]);
  std::reverse(presentVehicles.begin(), presentVehicles.end());
  // Rows by rank: rank 0, the leader, stands in the top row.
  if (arrarDisplayed) {
    for (int i = 0; i < n; ++i) {
      sk::GameObject* row = temporaryArray[i].get();
      if (!row) continue;
      childText(*row, "vehicle node")->setText(presentVehicles[i].hasFinished ? "finished" : "");
      childText(*row, "vehicle name")->setText(presentVehicles[i].name);
    }
  }
  int player = static_cast<int>(fullArray.size()) - 1;
  for (int i = 0; i < n; ++i) {
    if (presentVehicles[i].car != player) continue;
    playerRank_ = i + 1;
    currentPosition->setText(std::to_string(i + 1) + "/" + std::to_string(n));
  }
}

// Once per race, at the player's finish, by the rank the player finished in.
void GameManager::payPrize() {
  if (prizePaid_) return;
  prizePaid_ = true;
  prize_ = profile::prizeFor(playerRank_, static_cast<int>(fullArray.size()));
  if (sk::PreferencesStore* prefs = engine().service<sk::PreferencesStore>()) {
    prefs->setInt(profile::kCurrency, profile::addMoney(prefs->getInt(profile::kCurrency), prize_));
    prefs->flush();  // saved before the results show the prize
  }
  if (sk::Text* t = prizeText.get()) t->setText("Prize " + profile::moneyText(prize_));
}

void GameManager::displayArray() {
  if (arrarDisplayed) return;
  uiList->setActive(true);
  // Built from the last place up, so that the leader gets the top row.
  for (int rank = static_cast<int>(presentVehicles.size()) - 1; rank >= 0; --rank) {
    const vehicle& v = presentVehicles[rank];
    generateList(rank, v.hasFinished, v.name);
  }
  startPositionXvalue = -50;
  arrarDisplayed = true;
  backImage->setActive(true);
}

void GameManager::generateList(int index, bool num, const std::string& nameValue) {
  sk::GameObject& row = scene().instantiate(*uiList);
  temporaryArray.at(index) = &row;
  row.transform().setParent(&uiListFolder->transform(), false);
  if (auto* rt = row.getComponent<sk::RectTransform>())
    rt->setAnchoredPosition({0, static_cast<float>(startPositionXvalue)});
  childText(row, "vehicle name")->setText(nameValue);
  childText(row, "vehicle node")->setText(num ? "finished" : "");
  startPositionXvalue += 50;
}

void GameManager::onFixedUpdate() {
  noteFinishers();
  if (RR->hasFinished) {
    if (!arrarDisplayed) sortArray();  // the results start from the order at the finish
    payPrize();
    displayArray();
  }
  kph->setText(formatWhole(RR->KPH));
  updateNeedle();
  nitrusUI();
  coundDownTimer();
  // The clock runs from the release; it keeps running for the cars still on the track.
  if (timeLeft <= 0) raceClock_ += time().deltaTime;
}

void GameManager::updateNeedle() {
  desiredPosition = startPosiziton - endPosition;
  float angle = startPosiziton + (RR->engineRPM / -10000) * desiredPosition;
  neeedle->transform().setEulerAngles({0, 0, angle});
}

void GameManager::changeGear() {
  gearNum->setText(RR->reverse ? std::string("R") : std::to_string(RR->gearNum + 1));
}

void GameManager::nitrusUI() {
  nitrusSlider->setValue(RR->nitrusValue / 45);
}

void GameManager::coundDownTimer() {
  if (timeLeft <= -5) return;
  timeLeft -= time().deltaTime;
  if (timeLeft <= 0)
    unfreezePlayers();
  else
    freezePlayers();
  if (!countdownAtGo())
    timeLeftText->setText(formatWhole(timeLeft));
  else if (timeLeft >= -1)
    timeLeftText->setText("GO!");
  else
    timeLeftText->setText("");
}

void GameManager::setKinematic(bool k) {
  for (auto& car : fullArray) {
    sk::Rigidbody* body = car->getComponent<sk::Rigidbody>();
    if (!body) throw sk::MissingReference("car '" + car->name + "' has no rigid body");
    body->isKinematic = k;
  }
}

void GameManager::freezePlayers() {
  if (countdownFlag) return;
  setKinematic(true);
  countdownFlag = true;
}

void GameManager::unfreezePlayers() {
  if (!countdownFlag) return;
  setKinematic(false);
  countdownFlag = false;
}

void GameManager::onUpdate() {
  const sk::Input* in = engine().service<sk::Input>();
  if (!in) return;
  bool padBack = false;
  for (int pad = 0; pad < sk::Input::kMaxPads; ++pad)
    padBack |= in->gamepadButton(pad, sk::GamepadButton::East);
  bool pressed = in->getKeyDown(sk::Key::Escape) || (padBack && !padBackHeld_);
  padBackHeld_ = padBack;
  if (arrarDisplayed && pressed) loadAwakeScene();
}

void GameManager::loadAwakeScene() {
  engine().loadScene("awakeScene");
}

}  // namespace game

SK_REGISTER_COMPONENT(game::GameManager)
