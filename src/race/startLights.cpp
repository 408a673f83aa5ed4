#include "race/startLights.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "race/GameManager.h"

namespace game {

void startLights::describe(sk::ComponentBuilder<startLights>& b) {
  b.field("darkLight", &startLights::darkLight)
      .field("redLight", &startLights::redLight)
      .field("greenLight", &startLights::greenLight);
}

void startLights::onStart() {
  for (sk::Transform* t : transform().children())
    if (auto* r = t->gameObject().getComponent<sk::MeshRenderer>())
      if (sk::Material* m = r->material()) lamps_.push_back(m);
  shown_.assign(lamps_.size(), Lamp::Red);  // differs from every first state: all get set
  sk::GameObject* holder = scene().findWithTag("gameManager");
  manager_ = holder ? holder->getComponent<GameManager>() : nullptr;
  if (!manager_)
    sk::logWarning("startLights on '", gameObject().name,
                   "': no race manager in the scene; the lamps stay dark");
  else
    countdown_ = manager_->timeLeft;
  for (size_t k = 0; k < lamps_.size(); ++k) show(k, wanted(k));
}

// The lamps light one by one, evenly, over the countdown's numbers and turn green with its
// "GO!"; once green they stay so, whatever the countdown does afterwards.
startLights::Lamp startLights::wanted(size_t k) const {
  if (!manager_) return Lamp::Dark;
  if (started_) return Lamp::Green;
  float numbers = countdown_ - GameManager::kGoAt;  // s from the first number to "GO!"
  float elapsed = countdown_ - manager_->timeLeft;
  float step = numbers / static_cast<float>(lamps_.size() + 1);
  return elapsed >= step * static_cast<float>(k + 1) ? Lamp::Red : Lamp::Dark;
}

void startLights::show(size_t k, Lamp state) {
  if (shown_[k] == state) return;
  shown_[k] = state;
  lamps_[k]->setColor("_EmissionColor", state == Lamp::Green ? greenLight
                                        : state == Lamp::Red ? redLight
                                                             : darkLight);
}

void startLights::onUpdate() {
  if (manager_ && !started_ && manager_->countdownAtGo()) started_ = true;
  for (size_t k = 0; k < lamps_.size(); ++k) show(k, wanted(k));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::startLights)
