// The screen before the first scene while the saved progress is held by another program (a
// backup or sync tool, a database browser): it tries the file again and goes on by itself once
// it is read, so that no scene ever plays, and saves, on an empty profile. The player may also
// play without saving, or quit; back (Escape, a phone's back, the pad's East) quits.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

class progressWait : public sk::Component {
 public:
  static constexpr const char* kSceneName = "progressWait";
  static constexpr double kRetryEvery = 0.5;  // s of real time between reads of the file

  sk::Ref<sk::Text> detail;        // which file, and who may hold it
  sk::Ref<sk::Button> playButton;  // where keys and pads start

  void onStart() override;
  void onUpdate() override;
  void playWithoutSaving();
  void quitGame();

  static void describe(sk::ComponentBuilder<progressWait>& b) {
    b.field("detail", &progressWait::detail)
        .field("playButton", &progressWait::playButton)
        .op("playWithoutSaving", &progressWait::playWithoutSaving)
        .op("quitGame", &progressWait::quitGame);
  }

 private:
  void goOn();

  double nextTry_ = 0;
  bool leaving_ = false;
};

}  // namespace game
