/*
 * Hides a button that an earlier run marked as pressed, and on a press hides it and writes that
 * mark.
 */
#include "utilities/DisableButtonOnClick.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

void DisableButtonOnClick::onStart() {
  sk::Button& button = *buttonToDisable;
  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (p && p->getInt(keyOf(button.gameObject()), 0) == 1) button.gameObject().setActive(false);
}

void DisableButtonOnClick::DisableButton() {
  sk::Button& button = *buttonToDisable;
  // Hiding comes before the store is looked up, so the button goes even in a run without one.
  button.gameObject().setActive(false);
  sk::PreferencesStore* p = engine().service<sk::PreferencesStore>();
  if (!p) return;
  p->setInt(keyOf(button.gameObject()), 1);
  if (!p->flush())
    sk::logWarning("one-time button ", button.gameObject().name,
                   ": the store could not be written; it may show again");
}

}  // namespace game

SK_REGISTER_COMPONENT(game::DisableButtonOnClick)
