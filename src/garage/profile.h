// The player profile in the preferences store: money, the chosen car, owned cars and upgrade
// levels. Everything about a car hangs on its name.
#pragma once

#include <string>

namespace sk {
class Engine;
class PreferencesStore;
}  // namespace sk

namespace game::profile {

inline constexpr const char* kCurrency = "currency";
inline constexpr const char* kPointer = "pointer";

// The six upgrade kinds' key words, in the order the levels are loaded.
inline constexpr const char* kEngine = "engineUpgrade";
inline constexpr const char* kColor = "colorUpgrade";
inline constexpr const char* kHandling = "handlingUpgrade";
inline constexpr const char* kNitrus = "nitrusUpgrade";
inline constexpr const char* kSpoiler = "spoilerUpgrade";
inline constexpr const char* kWheel = "wheelUpgrade";

// carName + kind word, no separator.
inline std::string levelKey(const std::string& carName, const char* kind) {
  return carName + kind;
}

// The engine's preferences store, or a missing-reference fault of the step.
sk::PreferencesStore& store(sk::Engine& engine);

// Owned exactly when the string stored under the car's name is the name.
bool isOwned(const sk::PreferencesStore& store, const std::string& carName);
void markOwned(sk::PreferencesStore& store, const std::string& carName);

// "$" and the whole number: "$1500".
std::string moneyText(int money);

// money + amount, held at the int range instead of wrapping.
int addMoney(int money, int amount);

// Money for finishing a race at this rank (1 = first) of this many cars.
int prizeFor(int rank, int cars);

}  // namespace game::profile
