// The simple pause: three buttons and no menu. Paused means time scale 0 with the listener muted,
// so the sounds go on playing silently and are heard again, where they have got to, on resume.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class PauseManager : public sk::Component {
 public:
  sk::Ref<sk::Button> pauseButton;
  sk::Ref<sk::Button> resumeButton;
  sk::Ref<sk::Button> resumeButton2;

  void onStart() override;
  // A paused manager that goes with its scene hands the next scene a running clock.
  void onDestroy() override;

  static void describe(sk::ComponentBuilder<PauseManager>& b) {
    b.field("pauseButton", &PauseManager::pauseButton)
        .field("resumeButton", &PauseManager::resumeButton)
        .field("resumeButton2", &PauseManager::resumeButton2);
  }

 private:
  void PauseGame();
  void ResumeGame();

  bool isPaused = false;
};

}  // namespace game
