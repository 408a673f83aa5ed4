/*
 * Each update refreshes the labels first, then reads the keys and pads, and acts on them only when
 * the game is neither paused nor just resumed. Pads are polled as held states, so a press is found
 * by comparing with the flag kept from an earlier update. Leaving goes through backToGarage, which
 * a bound button can call as well.
 */
#include "showroom/FreeRoamExit.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/vehiclekit/car_controller.h"
#include "showroom/ButtonReset.h"
#include "showroom/CarSelectionSystem.h"

namespace game {

void FreeRoamExit::onUpdate() {
  showDashboard();
  const sk::Input* in = engine().service<sk::Input>();
  if (!in) return;
  bool padBack = false;
  for (int pad = 0; pad < sk::Input::kMaxPads; ++pad)
    padBack |= in->gamepadButton(pad, sk::GamepadButton::East);
  const bool pressed =
      (escapeToGarage && in->getKeyDown(sk::Key::Escape)) || (padBack && !padBackHeld_);
  // Stored before the pause test, so a button pressed during the pause and still held afterwards
  // does not count as a new press.
  padBackHeld_ = padBack;
  // While paused (and in the frame that resumes) the keys are the pause menu's.
  const bool paused = time().timeScale == 0;
  const bool mine = !paused && !wasPaused_;
  wasPaused_ = paused;
  if (pressed && mine) backToGarage();
  if (!mine) return;
  bool padReset = false;
  for (int pad = 0; pad < sk::Input::kMaxPads; ++pad)
    padReset |= in->gamepadButton(pad, sk::GamepadButton::North);
  if (in->getKeyDown(sk::Key::R) || (padReset && !padResetHeld_))
    if (sk::GameObject* car = scene().findWithTag(kSelectedCarTag))
      if (auto* r = car->getComponent<ButtonReset>()) r->ResetCar();
  padResetHeld_ = padReset;
}

void FreeRoamExit::backToGarage() {
  if (leaving_) return;
  // The flag takes the result of the load: a refused one leaves it false, so a later press can try
  // again.
  leaving_ = engine().loadScene(kGarageScene);
}

void FreeRoamExit::showDashboard() {
  sk::GameObject* car = scene().findWithTag(kSelectedCarTag);
  sk::CarController* c = car ? car->getComponent<sk::CarController>() : nullptr;
  if (!c) return;
  if (sk::Text* t = speedLabel.get())
    t->text = std::to_string(static_cast<int>(std::lround(std::abs(c->speedKph))));
  // Gears count from 0 in the controller, so 0 is shown as 1 and any negative gear as R.
  if (sk::Text* t = gearLabel.get()) t->text = c->gear < 0 ? "R" : std::to_string(c->gear + 1);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::FreeRoamExit)
