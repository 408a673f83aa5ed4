/*
 * Bounds check for a remembered index, and integer access to a preferences store looked up afresh
 * on each call.
 */
#include "showroom/stored_choice.h"

#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

int choiceOrFirst(int index, size_t size, std::string_view what, std::string_view owner) {
  // With size 3, 2 is kept and 3 gives 0; size 0 also gives 0, so a caller with an empty array
  // must not index by it.
  if (index >= 0 && static_cast<size_t>(index) < size) return index;
  sk::logWarning(owner, ": stored ", what, " ", index, " is outside its ", size,
                 " entries; using entry 0");
  return 0;
}

int storedInt(sk::Engine& e, const std::string& key, int def) {
  sk::PreferencesStore* p = e.service<sk::PreferencesStore>();
  return p ? p->getInt(key, def) : def;
}

void storeInt(sk::Engine& e, const std::string& key, int value) {
  if (sk::PreferencesStore* p = e.service<sk::PreferencesStore>()) p->setInt(key, value);
}

}  // namespace game
