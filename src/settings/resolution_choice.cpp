/*
 * Keeps one string in the store that names the resolution control used last, and answers whether a
 * given control may act on it.
 */
#include "settings/resolution_choice.h"

#include "platform/prefs/preferences.h"
#include "settings/graphics_keys.h"

namespace game::settings {

void noteResolutionChoice(sk::PreferencesStore& store, const char* key) {
  store.setString(kResolutionChoice, key);
}

namespace {

// A value naming no control (written by hand, damaged) counts as no choice.
bool known(const std::string& chosen) {
  // A new resolution control needs its key here; otherwise its record counts as none and every
  // control applies at a start.
  for (const char* k :
       {kResolutionQuality, kResolutionScale, kResolutionPercentage, kResolutionSliderValue})
    if (chosen == k) return true;
  return false;
}

}  // namespace

bool resolutionChoiceIs(const sk::PreferencesStore& store, const char* key) {
  const std::string chosen = store.getString(kResolutionChoice, "");
  return !known(chosen) || chosen == key;
}

void settleResolutionChoice(sk::PreferencesStore& store) {
  // A record that names a known control is left alone, so repeated scene starts change nothing.
  if (!known(store.getString(kResolutionChoice, "")))
    noteResolutionChoice(store, kResolutionQuality);
}

}  // namespace game::settings
