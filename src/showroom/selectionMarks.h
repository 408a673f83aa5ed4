// Marks the open map's current choices in its side panel: the driven car's button lit, and a
// ring on the body, rim and caliper swatch it wears (each swatch's child "mark").
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class CarSelectionSystem;

class selectionMarks : public sk::Component {
 public:
  sk::Ref<CarSelectionSystem> selection;
  std::vector<sk::Ref<sk::GameObject>> cars, paints, rims, calipers;

  void onUpdate() override;

  static void describe(sk::ComponentBuilder<selectionMarks>& b);
};

}  // namespace game
