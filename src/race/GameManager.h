// The race manager: places the chosen car at the start, keeps the running order every 0.7 s,
// shows the results once the player has finished, and drives the dashboard and the start
// countdown. Lives on the object tagged "gameManager".
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "race/vehicle.h"

namespace game {

class controller;
class vehicleList;

class GameManager : public sk::Component {
 public:
  sk::Ref<vehicleList> list;
  sk::Ref<controller> RR;
  sk::Ref<sk::GameObject> neeedle;
  sk::Ref<sk::GameObject> startPosition;
  sk::Ref<sk::Text> kph;
  sk::Ref<sk::Text> currentPosition;
  sk::Ref<sk::Text> gearNum;
  sk::Ref<sk::Slider> nitrusSlider;
  float timeLeft = 4;
  sk::Ref<sk::Text> timeLeftText;
  sk::Ref<sk::GameObject> uiList;
  sk::Ref<sk::GameObject> uiListFolder;
  sk::Ref<sk::GameObject> backImage;
  // Prize money read-out of the results screen (optional).
  sk::Ref<sk::Text> prizeText;

  void onCreate() override;
  void onFixedUpdate() override;
  // Escape (the phone's back) or the pad's East button leave the results for the garage.
  void onUpdate() override;

  void updateNeedle();
  void changeGear();
  void nitrusUI();
  void loadAwakeScene();

  // The running order, furthest along first (as of the last standings pass).
  const std::vector<vehicle>& standings() const { return presentVehicles; }
  const std::vector<sk::Ref<sk::GameObject>>& cars() const { return fullArray; }
  bool resultsShown() const { return arrarDisplayed; }
  bool carsFrozen() const { return countdownFlag; }
  // Seconds left on the countdown when it shows "GO!" (the cars are released at 0).
  static constexpr float kGoAt = 1;
  bool countdownAtGo() const { return timeLeft <= kGoAt; }
  // The rank of the player's car, 1 = leading, as the rank text shows it.
  int playerRank() const { return playerRank_; }
  // The prize credited at the player's finish (0 before it).
  int prizeWon() const { return prize_; }
  // Seconds of racing since the cars were released (0 during the countdown).
  float raceTime() const { return raceClock_; }
  // The race time at which car i of cars() crossed the line, or -1 while it races.
  float finishTime(int car) const;
  // The results' rows by rank, leader first (empty slots until they are built).
  const std::vector<sk::Ref<sk::GameObject>>& resultRows() const { return temporaryArray; }

  static void describe(sk::ComponentBuilder<GameManager>& b);

 private:
  sk::Routine timedLoop();
  int chooseCar();
  void fieldOpponents();
  void sortArray();
  void displayArray();
  void generateList(int index, bool num, const std::string& nameValue);
  void coundDownTimer();
  void freezePlayers();
  void unfreezePlayers();
  void setKinematic(bool k);
  void noteFinishers();
  void payPrize();
  vehicle recordOf(int car) const;
  int rankKey(const vehicle& v) const;

  float startPosiziton = 32;
  float endPosition = -211;
  float desiredPosition = 0;
  std::vector<sk::Ref<sk::GameObject>> presentVehicleObjects;
  std::vector<sk::Ref<sk::GameObject>> fullArray;
  std::vector<vehicle> presentVehicles;
  std::vector<sk::Ref<sk::GameObject>> temporaryArray;
  int startPositionXvalue = -112;
  bool arrarDisplayed = false;
  bool countdownFlag = false;
  std::vector<int> finishOrder_;    // per car of fullArray, -1 while racing
  std::vector<float> finishTimes_;  // per car of fullArray, -1 while racing
  float raceClock_ = 0;
  int finishers_ = 0;
  int nodeCount_ = 0;
  int playerRank_ = 0;
  int prize_ = 0;
  bool prizePaid_ = false;
  bool padBackHeld_ = false;
};

}  // namespace game
