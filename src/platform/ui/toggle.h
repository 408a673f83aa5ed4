// A toggle: an on/off switch drawn at the left of its rectangle (its label is a child text).
// A click flips it; setting it tells the listeners only when the state changes.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/io/operation_binding.h"
#include "platform/ui/listeners.h"

namespace sk {

class Toggle : public Component {
 public:
  static constexpr const char* kTypeName = "Toggle";

  bool interactable = true;
  // Canvas units of the drawn switch at the rectangle's left; 0: the rectangle's height. A row
  // that a thumb presses anywhere can keep a switch of the usual size.
  float switchHeight = 0;
  std::vector<OperationBinding> onValueChanged;  // BindingArg::Value passes 1 (on) or 0 (off)

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }

  ListenerId addListener(std::function<void(bool)> fn) { return listeners_.add(std::move(fn)); }
  bool removeListener(ListenerId id) { return listeners_.remove(id); }

  static void describe(ComponentBuilder<Toggle>& b) {
    b.field("interactable", &Toggle::interactable)
        .field("switchHeight", &Toggle::switchHeight)
        .field("isOn", &Toggle::isOn_)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
  }

 private:
  bool isOn_ = false;
  Listeners<bool> listeners_;
};

}  // namespace sk
