#include "garage/profile.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"

namespace game::profile {

sk::PreferencesStore& store(sk::Engine& engine) {
  sk::PreferencesStore* p = engine.service<sk::PreferencesStore>();
  if (!p) throw sk::MissingReference("no preferences store");
  return *p;
}

bool isOwned(const sk::PreferencesStore& store, const std::string& carName) {
  return store.getString(carName, "") == carName;
}

void markOwned(sk::PreferencesStore& store, const std::string& carName) {
  store.setString(carName, carName);
}

std::string moneyText(int money) {
  return "$" + std::to_string(money);
}

int addMoney(int money, int amount) {
  long long sum = static_cast<long long>(money) + amount;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int prizeFor(int rank, int cars) {
  // A win pays 1500; each place behind pays less, and every finisher gets something, so a
  // new player can afford a first upgrade after one race.
  static constexpr int kTable[] = {1500, 1000, 700, 500, 350, 250, 200, 150};
  if (rank < 1 || cars < 1) return 0;
  int i = rank - 1;
  return i < static_cast<int>(std::size(kTable)) ? kTable[i] : 100;
}

}  // namespace game::profile
