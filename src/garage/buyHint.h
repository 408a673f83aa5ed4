// Under the browse screen's buy button: how much money the shown car still needs, so that a
// buy the money does not cover is explained before it is pressed ("Not enough money: $300
// more"), and the buy button is greyed out meanwhile. Empty for a car that is owned or
// affordable.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

class awakeManager;

class buyHint : public sk::Component {
 public:
  sk::Ref<awakeManager> menu;
  sk::Ref<sk::Text> hint;
  sk::Ref<sk::Button> buyButton;  // optional

  void onUpdate() override;

  // The hint for a car of that price with that money, owned or not.
  static std::string textFor(int price, int money, bool owned);

  static void describe(sk::ComponentBuilder<buyHint>& b);
};

}  // namespace game
