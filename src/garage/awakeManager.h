// The garage menu: four screens, one catalogue car on the turntable, browsing, buying the
// shown car and loading the two race maps.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class vehicleList;
class controller;

class awakeManager : public sk::Component {
 public:
  float lerpTime = 0;
  sk::Ref<sk::GameObject> CameraObject;
  sk::Ref<sk::GameObject> DeafaultCanvas;
  sk::Ref<sk::Text> DeafaultCanvasCurrency;
  sk::Ref<sk::GameObject> mapSelectorCanvas;
  sk::Ref<sk::Text> upgradesCurrency;
  sk::Ref<sk::GameObject> upgradesCanvas;
  sk::Ref<sk::GameObject> vehicleSelectCanvas;
  sk::Ref<sk::GameObject> buyButton;
  sk::Ref<sk::GameObject> startButton;
  sk::Ref<vehicleList> listOfVehicles;
  sk::Ref<sk::Text> currency;
  sk::Ref<sk::Text> carInfo;
  sk::Ref<sk::GameObject> toRotate;
  float rotateSpeed = 0;
  int vehiclePointer = 0;

  void onCreate() override;
  void onUpdate() override;

  void getCarInfo();
  void rightButton();
  void leftButton();
  void BuyButton();
  void DeafaultCanvasStartButton();
  void vehicleSelectCanvasStartButton();
  void startGameButton();
  // The default screen's Race: the map choice with an owned car, else the browse screen with
  // its buy button in focus, so that a car not owned is never raced.
  void raceButton();
  void upgradesCanvasButton();
  void loadMarioMap();
  void loadComunityMap();

  static void describe(sk::ComponentBuilder<awakeManager>& b);

 private:
  int storedPointer();
  controller& shownTemplate();
  void showCar(bool onTurntable);
  void refreshMoneyLabels();
  int shownMoney_ = -1;
};

// The catalogue index stored under "pointer", or 0 (with a log line) when it is outside the
// catalogue. The stored value is left as it is until the player browses.
int validCarIndex(sk::Engine& engine, const vehicleList& list);

}  // namespace game
