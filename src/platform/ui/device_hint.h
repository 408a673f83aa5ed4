// Hints in the words of the device in the player's hand: a touch screen, the keyboard (with
// the mouse) or a pad, whichever was used last. DeviceText swaps a label's text to match.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {

class Engine;

enum class Hand { Touch, Keys, Pad };

// The device used last; before any input, keys (a touch shows the touch words at once).
Hand handOf(const Engine& e);

// One hint for each device, picked by the hand.
struct DeviceWords {
  std::string_view touch, keys, pad;
  std::string_view pick(Hand h) const {
    return h == Hand::Touch ? touch : h == Hand::Pad ? pad : keys;
  }
};

// Sets the Text on its object to the words for the device used last.
class DeviceText : public Component {
 public:
  static constexpr const char* kTypeName = "DeviceText";

  std::string touch, keys, pad;

  void onEnable() override;
  void onUpdate() override;

  static void describe(ComponentBuilder<DeviceText>& b) {
    b.field("touch", &DeviceText::touch)
        .field("keys", &DeviceText::keys)
        .field("pad", &DeviceText::pad);
  }

 private:
  void show();
  int shown_ = -1;
};

}  // namespace sk
