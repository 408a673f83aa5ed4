// Which of the resolution controls (the "Resolution" list, the steps, the presets, the slider)
// the player used last: each stores its own factor and re-applies it at a scene start, so
// without this the one that starts last would win over the player's latest choice.
#pragma once

#include <string>

namespace sk {
class PreferencesStore;
}

namespace game::settings {

// String: the key of the control the player used last; missing in stores from before it.
inline constexpr const char* kResolutionChoice = "resolutionChoice";

// Marks the control that stores its factor under `key` as the player's latest choice.
void noteResolutionChoice(sk::PreferencesStore& store, const char* key);
// Whether the control that stores under `key` may request its size at a start: it was the
// latest choice, or no choice is recorded (every control applies).
bool resolutionChoiceIs(const sk::PreferencesStore& store, const char* key);
// At a scene start with the settings: a store without a (usable) record had only the resolution
// list applied at its starts, so that stays its choice until the player uses another control.
void settleResolutionChoice(sk::PreferencesStore& store);

}  // namespace game::settings
