#include "utilities/PauseMenu.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/gui_device.h"

namespace game {

void PauseMenu::describe(sk::ComponentBuilder<PauseMenu>& b) {
  b.field("pauseButtons", &PauseMenu::pauseButtons)
      .field("resumeButtons", &PauseMenu::resumeButtons)
      .field("pauseMenu", &PauseMenu::pauseMenu)
      .field("blockedBy", &PauseMenu::blockedBy)
      .field("pauseScreens", &PauseMenu::pauseScreens)
      .op("BackToMenu", &PauseMenu::BackToMenu);
}

void PauseMenu::onStart() {
  sk::Ref<PauseMenu> self(this);
  for (auto& b : pauseButtons)
    if (sk::Button* button = b.get())
      button->addListener([self] {
        if (PauseMenu* m = self.get(); m && !m->blocked()) m->PauseGame();
      });
  for (auto& b : resumeButtons)
    if (sk::Button* button = b.get())
      button->addListener([self] {
        if (PauseMenu* m = self.get()) m->ResumeGame();
      });
}

bool PauseMenu::padPressed(sk::GamepadButton which, bool& held) const {
  const sk::Input* in = engine().service<sk::Input>();
  bool now = false;
  for (int pad = 0; in && pad < sk::Input::kMaxPads; ++pad) now |= in->gamepadButton(pad, which);
  bool pressed = now && !held;
  held = now;
  return pressed;
}

void PauseMenu::onUpdate() {
  const sk::Input* in = engine().service<sk::Input>();
  const bool escape = in && in->getKeyDown(sk::Key::Escape);
  const bool start = padPressed(sk::GamepadButton::Start, padStartHeld_);
  // Pad B is the pad's back: it closes the menu, as Escape does, but never opens it.
  const bool back = padPressed(sk::GamepadButton::East, padBackHeld_);
  const bool block = blocked();
  showPauseButtons(!block);
  // A screen over the menu (the settings) takes Escape and the pad's back for itself.
  if (block) return;
  if (isPaused && (escape || start || back)) {
    ResumeGame();
  } else if (!isPaused && (escape || start)) {
    PauseGame();
    // Paused from the keys or a pad: the menu's first resume button takes the focus, so that
    // Return or pad A resume at once and the arrows move on from there.
    sk::GuiDevice* gui = sk::GuiDevice::of(engine());
    sk::Button* first = resumeButtons.empty() ? nullptr : resumeButtons.front().get();
    if (gui && first) gui->focusOn(first->gameObject());
  }
}

void PauseMenu::onApplicationPause(bool paused) {
  if (paused)
    PauseGame();
  else
    ResumeGame();
}

void PauseMenu::onDestroy() {
  if (!isPaused) return;
  engine().time().timeScale = 1;
  sk::AudioListener::setPause(engine(), false);
}

void PauseMenu::PauseGame() {
  engine().time().timeScale = 0;
  sk::AudioListener::setPause(engine(), true);
  if (sk::GameObject* menu = pauseMenu.get()) menu->setActive(true);
  isPaused = true;
}

void PauseMenu::ResumeGame() {
  engine().time().timeScale = 1;
  sk::AudioListener::setPause(engine(), false);
  if (sk::GameObject* menu = pauseMenu.get()) menu->setActive(false);
  for (auto& o : pauseScreens)
    if (sk::GameObject* screen = o.get()) screen->setActive(false);
  isPaused = false;
}

void PauseMenu::BackToMenu() {
  if (sk::GameObject* menu = pauseMenu.get()) menu->setActive(isPaused);
}

bool PauseMenu::blocked() const {
  for (auto& o : blockedBy)
    if (sk::GameObject* g = o.get(); g && g->activeInHierarchy()) return true;
  return false;
}

void PauseMenu::showPauseButtons(bool show) {
  for (auto& b : pauseButtons)
    if (sk::Button* button = b.get(); button && button->gameObject().activeSelf() != show)
      button->gameObject().setActive(show);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::PauseMenu)
