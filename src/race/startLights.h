// The start gantry's five lamps: dark before the countdown, lit one by one as its numbers run,
// green from its "GO!" on. Reads the race manager's countdown and changes nothing of it; each lamp
// (a child's MeshRenderer, left to right) gets its own copy of its material.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {
class Material;
}

namespace game {

class GameManager;

class startLights : public sk::Component {
 public:
  // Emission of a lamp in each state (linear light, may exceed 1).
  sk::Color darkLight{0, 0, 0, 1};
  sk::Color redLight{2.6f, 0.1f, 0.05f, 1};
  sk::Color greenLight{0.08f, 2.2f, 0.3f, 1};

  enum class Lamp { Dark, Red, Green };

  void onStart() override;
  void onUpdate() override;

  // What lamp k shows now (for tests); Dark past the lamps.
  Lamp lamp(size_t k) const { return k < shown_.size() ? shown_[k] : Lamp::Dark; }
  size_t lampCount() const { return lamps_.size(); }

  static void describe(sk::ComponentBuilder<startLights>& b);

 private:
  Lamp wanted(size_t k) const;
  void show(size_t k, Lamp state);

  sk::Ref<GameManager> manager_;
  float countdown_ = 0;  // s: the countdown's length, as it was at the start
  std::vector<sk::Material*> lamps_;
  std::vector<Lamp> shown_;
  bool started_ = false;
};

}  // namespace game
