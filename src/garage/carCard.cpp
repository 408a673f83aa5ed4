/*
 * Refreshes the browse screen's card each frame from the catalogue template at the menu's
 * vehiclePointer, combined with the ownership and upgrade levels in the preferences store. statsOf
 * does the arithmetic; the code here turns its result into bar positions and short texts, and
 * touches a text only when it differs.
 */
#include "garage/carCard.h"

#include <cmath>
#include <cstdio>

#include "garage/awakeManager.h"
#include "garage/carStats.h"
#include "garage/profile.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "vehicle/controller.h"

namespace game {
namespace {

// Accepts a null label, so a card may leave out any of its texts.
void show(sk::Text* t, const std::string& s) {
  if (t && t->text != s) t->setText(s);
}

// fmt must hold exactly one floating-point conversion. Output beyond 31 characters is cut off, not
// written past the buffer.
std::string figure(const char* fmt, float v) {
  char out[32];
  std::snprintf(out, sizeof out, fmt, static_cast<double>(v));
  return out;
}

}  // namespace

void carCard::describe(sk::ComponentBuilder<carCard>& b) {
  b.field("menu", &carCard::menu)
      .field("carName", &carCard::carName)
      .field("price", &carCard::price)
      .field("topSpeed", &carCard::topSpeed)
      .field("acceleration", &carCard::acceleration)
      .field("handling", &carCard::handling)
      .field("topSpeedText", &carCard::topSpeedText)
      .field("accelerationText", &carCard::accelerationText)
      .field("handlingText", &carCard::handlingText);
}

// Every frame: a purchase, an upgrade or a browse step shows at once, and the figures are a
// handful of sums.
void carCard::onUpdate() {
  const awakeManager* m = menu.get();
  if (!m || !m->listOfVehicles) return;
  const auto& cars = m->listOfVehicles->vehicles;
  int i = m->vehiclePointer;
  // The index is checked against the list because vehiclePointer is a plain public field and the
  // catalogue may be empty. When no car is found the card keeps what it last showed.
  const sk::GameObject* car = i >= 0 && i < static_cast<int>(cars.size()) ? cars[i].get() : nullptr;
  const controller* c = car ? car->getComponent<controller>() : nullptr;
  if (!c) return;
  const sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  show(carName.get(), c->carName);
  bool owned = p && profile::isOwned(*p, c->carName);
  // Ownership is tested first, so a car priced 0 reads FREE until it is bought and OWNED
  // afterwards.
  show(price.get(), owned ? "OWNED" : c->carPrice == 0 ? "FREE" : profile::moneyText(c->carPrice));
  // Without a store p is null, and the stats are then those of the car at level 0.
  carStats s = statsOf(*car, p);
  // Bars take 0 to 1 on a fixed scale: 240 km/h against a full bar of 320 gives 0.75.
  if (topSpeed) topSpeed->setValueWithoutNotify(s.topSpeedBar());
  if (acceleration) acceleration->setValueWithoutNotify(s.accelerationBar());
  if (handling) handling->setValueWithoutNotify(s.handlingBar());
  show(topSpeedText.get(), figure("%.0f km/h", s.topSpeedKph));
  show(accelerationText.get(), figure("0-100 %.1f s", s.zeroTo100));
  show(handlingText.get(), figure("%.1f / 10", s.handling));
}

}  // namespace game

SK_REGISTER_COMPONENT(game::carCard)
