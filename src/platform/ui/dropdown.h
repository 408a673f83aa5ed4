// A drop-down list: shows its selected option; a click opens the list of options over
// everything else, and choosing one selects it. Setting the selected index clamps it to the
// options and tells the listeners only when it changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/io/operation_binding.h"
#include "platform/ui/listeners.h"

namespace sk {

class Dropdown : public Component {
 public:
  static constexpr const char* kTypeName = "Dropdown";

  std::vector<std::string> options;
  bool interactable = true;
  float fontSize = 34;                           // canvas units
  std::vector<OperationBinding> onValueChanged;  // BindingArg::Value passes the new index (int)

  int value() const;
  void setValue(int index);
  void setValueWithoutNotify(int index) { value_ = clamp(index); }

  // The open list of options.
  bool expanded() const { return expanded_; }
  void show() { expanded_ = interactable && !options.empty(); }
  void hide() { expanded_ = false; }

  ListenerId addListener(std::function<void(int)> fn) { return listeners_.add(std::move(fn)); }
  bool removeListener(ListenerId id) { return listeners_.remove(id); }

  void onDisable() override { expanded_ = false; }

  static void describe(ComponentBuilder<Dropdown>& b) {
    b.field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("interactable", &Dropdown::interactable)
        .field("fontSize", &Dropdown::fontSize)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .op("setValue", &Dropdown::setValue);
  }

 private:
  int clamp(int index) const;
  int value_ = 0;
  bool expanded_ = false;
  Listeners<int> listeners_;
};

}  // namespace sk
