// Makes a button one-time: once pressed it hides, and stays hidden in every later run. The key
// is the button object's name followed by "State"; buttons of the same name share it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class DisableButtonOnClick : public sk::Component {
 public:
  sk::Ref<sk::Button> buttonToDisable;

  void onStart() override;
  // Bound to the button's click in the scene. The store reaches its file before this returns,
  // so a crash or a kill right after the press cannot bring the button back.
  void DisableButton();

  static std::string keyOf(const sk::GameObject& button) { return button.name + "State"; }

  static void describe(sk::ComponentBuilder<DisableButtonOnClick>& b) {
    b.field("buttonToDisable", &DisableButtonOnClick::buttonToDisable)
        .op("DisableButton", &DisableButtonOnClick::DisableButton);
  }
};

}  // namespace game
