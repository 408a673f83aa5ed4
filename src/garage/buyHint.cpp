#include "garage/buyHint.h"

#include "garage/awakeManager.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "vehicle/controller.h"

namespace game {

std::string buyHint::textFor(int price, int money, bool owned) {
  if (owned || money >= price) return "";
  // In 64 bits: a price near the int limit against negative money does not wrap.
  long long missing = static_cast<long long>(price) - money;
  return "Not enough money: $" + std::to_string(missing) + " more";
}

void buyHint::onUpdate() {
  awakeManager* m = menu.get();
  sk::Text* out = hint.get();
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!m || !out || !p || !m->listOfVehicles) return;
  const auto& cars = m->listOfVehicles->vehicles;
  int i = m->vehiclePointer;
  sk::GameObject* car = i >= 0 && i < static_cast<int>(cars.size()) ? cars[i].get() : nullptr;
  controller* c = car ? car->getComponent<controller>() : nullptr;
  if (!c) return;
  std::string text =
      textFor(c->carPrice, p->getInt(profile::kCurrency), profile::isOwned(*p, c->carName));
  if (out->text != text) out->setText(text);
  // Greyed while short: the press would do nothing (the purchase rule itself stays the menu's).
  if (sk::Button* b = buyButton.get()) b->interactable = text.empty();
}

void buyHint::describe(sk::ComponentBuilder<buyHint>& b) {
  b.field("menu", &buyHint::menu)
      .field("hint", &buyHint::hint)
      .field("buyButton", &buyHint::buyButton);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::buyHint)
