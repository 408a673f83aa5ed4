/*
 * On each fixed step, a car not tagged AI checks handbrake, slip flag, throttle and speed, and
 * starts or stops its tyre marks, smoke and brake lights through three latches. The step relies on
 * the two components that onStart looks up. The nitrous pair is driven from
 * controller::activateNitrus instead and keeps its state in the controller's nitrusFlag, which the
 * camera also reads.
 */
#include "vehicle/carEffects.h"

#include <cmath>

#include "vehicle/controller.h"
#include "vehicle/inputManager.h"

namespace game {

void carEffects::onStart() {
  if (gameObject().tag == "AI") return;
  controller_ = gameObject().getComponent<controller>();
  IM = gameObject().getComponent<inputManager>();
}

void carEffects::onFixedUpdate() {
  if (gameObject().tag == "AI") return;
  chectDrift();
  activateSmoke();
  activateLights();
}

void carEffects::chectDrift() {
  if (IM->handbrake)
    startEmitter();
  else
    stopEmitter();
}

void carEffects::startEmitter() {
  if (tireMarksFlag) return;
  for (auto& t : tireMarks) t->emitting = true;
  skidClip->play();
  tireMarksFlag = true;
}

void carEffects::stopEmitter() {
  if (!tireMarksFlag) return;
  for (auto& t : tireMarks) t->emitting = false;
  skidClip->stop();
  tireMarksFlag = false;
}

// k per km/h of the speed cut to a whole number towards zero; an infinite speed counts as 0.
float carEffects::smokeRate(int perKph) const {
  float kph = controller_->KPH;
  float k = std::isfinite(kph) ? std::trunc(kph) : 0.0f;
  return k * static_cast<float>(perKph);
}

void carEffects::activateSmoke() {
  if (controller_->playPauseSmoke)
    startSmoke();
  else
    stopSmoke();
  if (smokeFlag) {
    // Renewed on each step while the smoke runs: 87.9 km/h gives 87 * 10 = 870, and the cap of
    // 2000 is reached at 200 km/h.
    float rate = std::min(smokeRate(10), 2000.0f);
    for (auto& s : smoke) s->setEmissionRate(rate);
  }
}

void carEffects::startSmoke() {
  if (smokeFlag) return;
  float rate = std::max(smokeRate(2), 2000.0f);
  for (auto& s : smoke) {
    s->setEmissionRate(rate);
    s->play();
  }
  smokeFlag = true;
}

void carEffects::stopSmoke() {
  if (!smokeFlag) return;
  for (auto& s : smoke) s->stop(true);
  smokeFlag = false;
}

void carEffects::activateLights() {
  // Negative throttle lights them, and so does standing or creeping at up to 1 km/h, whatever the
  // input.
  if (IM->vertical < 0 || controller_->KPH <= 1)
    turnLightsOn();
  else
    turnLightsOff();
}

void carEffects::turnLightsOn() {
  if (lightsFlag) return;
  // Checked after the latch but before the flag changes, so a missing material throws only when a
  // change is due, and again on the next step.
  if (!brakeLights) throw sk::MissingReference("brakeLights material is not set");
  brakeLights->setColor("_EmissionColor", kLightsOn);
  lightsFlag = true;
}

void carEffects::turnLightsOff() {
  if (!lightsFlag) return;
  if (!brakeLights) throw sk::MissingReference("brakeLights material is not set");
  brakeLights->setColor("_EmissionColor", kLightsOff);
  lightsFlag = false;
}

void carEffects::startNitrusEmitter() {
  if (controller_->nitrusFlag) return;
  for (auto& s : nitrusSmoke) s->play();
  controller_->nitrusFlag = true;
}

void carEffects::stopNitrusEmitter() {
  if (!controller_->nitrusFlag) return;
  for (auto& s : nitrusSmoke) s->stop(true);
  controller_->nitrusFlag = false;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::carEffects)
