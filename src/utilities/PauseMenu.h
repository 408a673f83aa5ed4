// Pauses and resumes play from any number of buttons, from Escape (a phone's back) and pad
// Start, and whenever the application goes to the background; shows the pause menu meanwhile.
// Paused means time scale 0 (physics, timed waits, delayed invocations and the race countdown
// stop; frames and UI go on) and the audio listener paused (every sound holds where it is).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/input/key_code.h"
#include "platform/ui/button.h"

namespace game {

class PauseMenu : public sk::Component {
 public:
  std::vector<sk::Ref<sk::Button>> pauseButtons;
  std::vector<sk::Ref<sk::Button>> resumeButtons;
  sk::Ref<sk::GameObject> pauseMenu;
  // While one of these is shown (the results panel, the settings), Escape, pad Start and the pause
  // buttons leave play alone, and the pause buttons hide: those keys belong to that screen then.
  std::vector<sk::Ref<sk::GameObject>> blockedBy;
  // Screens opened from the pause menu (the settings): they belong to the pause, so a resume
  // (coming back from the background among them) closes them with the menu.
  std::vector<sk::Ref<sk::GameObject>> pauseScreens;

  void onStart() override;
  void onUpdate() override;
  void onApplicationPause(bool paused) override;
  // A paused menu that goes with its scene hands the next scene a running clock.
  void onDestroy() override;

  bool paused() const { return isPaused; }
  // A pause screen's way back: the menu again while paused; nothing once play has resumed, so
  // that the menu never says PAUSED over a running clock.
  void BackToMenu();

  static void describe(sk::ComponentBuilder<PauseMenu>& b);

 private:
  void PauseGame();
  void ResumeGame();
  bool blocked() const;
  void showPauseButtons(bool show);
  bool padPressed(sk::GamepadButton which, bool& held) const;

  bool isPaused = false;
  bool padStartHeld_ = false;
  bool padBackHeld_ = false;
};

}  // namespace game
