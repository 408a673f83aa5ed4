// A button: a rounded face in one of the palette's tones (or the look of an image on the same
// object), lighter under the mouse, darker and sunk while pressed, grey when not interactable.
// A press and a release on it is a click: the file's actions run, then the run-time listeners.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/io/operation_binding.h"
#include "platform/ui/listeners.h"

namespace sk {

enum class ButtonTone { Primary, Secondary, Accent, Danger, Plain, None };
SK_ENUM_NAMES(ButtonTone, "primary", "secondary", "accent", "danger", "plain", "none")

class Button : public Component {
 public:
  static constexpr const char* kTypeName = "Button";

  bool interactable = true;
  ButtonTone tone = ButtonTone::Primary;  // none: only the image or the children give the look
  bool cancel = false;        // Escape, a phone's back and the pad's East button press it
  bool defaultFocus = false;  // where the keys and pads start when its screen opens
  bool focusable = true;      // false: keys and pads pass it by (a driving screen's buttons)
  std::vector<OperationBinding> onClick;

  ListenerId addListener(std::function<void()> fn) { return listeners_.add(std::move(fn)); }
  bool removeListener(ListenerId id) { return listeners_.remove(id); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // What a click does; also for code that presses the button (autoplay).
  void click();

  static void describe(ComponentBuilder<Button>& b) {
    b.field("interactable", &Button::interactable)
        .field("tone", &Button::tone)
        .field("cancel", &Button::cancel)
        .field("defaultFocus", &Button::defaultFocus)
        .field("focusable", &Button::focusable)
        .field("onClick", &Button::onClick)
        .op("click", &Button::click);
  }

 private:
  Listeners<> listeners_;
};

}  // namespace sk
