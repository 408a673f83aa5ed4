/*
 * Tries the stored car number first, then scans the catalogue twice in index order, and returns at
 * the first car that qualifies. The reason the stored car was refused is worked out before the
 * scans and opens the note of each fallback, the -1 result included. The store is only read, so
 * the stored number stays as it was.
 */
#include "race/raceCar.h"

#include "garage/profile.h"
#include "platform/core/game_object.h"
#include "platform/prefs/preferences.h"
#include "vehicle/controller.h"

namespace game {
namespace {

const controller* carAt(const std::vector<sk::Ref<sk::GameObject>>& catalogue, int i) {
  const sk::GameObject* tmpl = catalogue[static_cast<size_t>(i)].get();
  return tmpl ? tmpl->getComponent<controller>() : nullptr;
}

// Accepts the null that carAt gives for an empty entry. Ownership is looked up by carName, so a
// nameless car counts as not owned.
bool owned(const sk::PreferencesStore& store, const controller* c) {
  return c && !c->carName.empty() && profile::isOwned(store, c->carName);
}

std::string nameOf(const controller& c, int i) {
  return "car " + std::to_string(i) + " (" + c.carName + ")";
}

}  // namespace

RaceCarChoice raceCarChoice(const std::vector<sk::Ref<sk::GameObject>>& catalogue,
                            const sk::PreferencesStore& store) {
  const int n = static_cast<int>(catalogue.size());
  int chosen = store.getInt(profile::kPointer, 0);
  std::string why;
  // This range check must come before carAt, which indexes unchecked: with 5 cars, a stored 5 or
  // -1 stops here.
  if (chosen < 0 || chosen >= n) {
    why = "the stored car number " + std::to_string(chosen) + " is not in the catalogue of " +
          std::to_string(n) + " cars";
    chosen = -1;
  } else if (const controller* c = carAt(catalogue, chosen); owned(store, c)) {
    return {chosen, ""};
  } else {
    why = c ? nameOf(*c, chosen) + " is not the player's" : "catalogue entry missing";
  }
  for (int i = 0; i < n; ++i)
    if (const controller* c = carAt(catalogue, i); owned(store, c))
      return {i, why + "; racing the player's " + nameOf(*c, i)};
  for (int i = 0; i < n; ++i)
    if (const controller* c = carAt(catalogue, i); c && c->carPrice == 0)
      return {i, why + "; the player owns no car, racing the free " + nameOf(*c, i)};
  return {-1, why + "; the player owns no car and none is free: buy one in the garage"};
}

}  // namespace game
