/*
 * Holds the game on a waiting screen until the preferences store has its file or the player
 * decides otherwise. Updates retry the read, and both a finished wait and playWithoutSaving() end
 * in goOn(), which loads the next scene. The flag leaving_ is shared by all the ways out, so a
 * scene is not loaded twice or after quitting.
 */
#include "garage/progressWait.h"

#include "garage/profile.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui_device.h"

namespace game {

void progressWait::onStart() {
  sk::PreferencesStore& store = profile::store(engine());
  if (sk::Text* t = detail.get())
    t->setText("Skidline keeps your garage, money and settings in " + store.path() +
               ", and another program has it open (a backup or sync tool, a database "
               "browser). Close it, or wait for it to finish.");
  if (sk::GuiDevice* gui = sk::GuiDevice::of(engine()); gui && playButton)
    gui->focusOn(playButton->gameObject());
}

void progressWait::onUpdate() {
  if (leaving_) return;
  sk::PreferencesStore& store = profile::store(engine());
  const double now = engine().time().unscaledTime;
  // nextTry_ starts at 0, so the first update tries at once; a try at 3.0 s puts the next at 3.5 s
  // or later. Unscaled time keeps the retries independent of the game's time scale.
  if (store.waitingForFile() && now >= nextTry_) {
    nextTry_ = now + kRetryEvery;
    store.retryRead();
  }
  // Read at last, or no longer to be had (the file turned out unusable): the game goes on.
  if (!store.waitingForFile()) goOn();
}

void progressWait::playWithoutSaving() {
  if (leaving_) return;
  profile::store(engine()).stopSaving();
  goOn();
}

void progressWait::quitGame() {
  leaving_ = true;
  engine().quit();
}

void progressWait::goOn() {
  leaving_ = true;
  const sk::AppConfig* cfg = engine().service<const sk::AppConfig>();
  // A configured scene that is this very screen would lead straight back here, so the garage scene
  // is loaded instead.
  const std::string next = cfg && cfg->scene != kSceneName ? cfg->scene : "awakeScene";
  sk::logInfo("saved progress: going on to ", next);
  engine().loadScene(next);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::progressWait)
