/*
 * Binds the buttons to a pause and a resume that set the clock and the listener volume together.
 */
#include "utilities/PauseManager.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"

namespace game {

void PauseManager::onStart() {
  sk::Ref<PauseManager> self(this);
  auto bind = [&](sk::Ref<sk::Button>& b, void (PauseManager::*op)()) {
    if (sk::Button* button = b.get())
      button->addListener([self, op] {
        // The button may outlive this manager, so each click resolves the reference again and does
        // nothing once it is gone.
        if (PauseManager* m = self.get()) (m->*op)();
      });
  };
  bind(pauseButton, &PauseManager::PauseGame);
  bind(resumeButton, &PauseManager::ResumeGame);
  bind(resumeButton2, &PauseManager::ResumeGame);
}

void PauseManager::onDestroy() {
  // Resuming only when paused leaves a time scale or volume set elsewhere untouched.
  if (isPaused) ResumeGame();
}

void PauseManager::PauseGame() {
  isPaused = true;
  engine().time().timeScale = 0;
  sk::AudioListener::setVolume(engine(), 0);
}

void PauseManager::ResumeGame() {
  isPaused = false;
  engine().time().timeScale = 1;
  sk::AudioListener::setVolume(engine(), 1);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::PauseManager)
