/*
 * Turns the input source used last into a Hand and keeps a label's words in step with it, checking
 * each frame but writing the Text only when the hand changes.
 */
#include "platform/ui/device_hint.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace sk {

Hand handOf(const Engine& e) {
  const Input* in = e.service<Input>();
  switch (in ? in->lastSource() : InputSource::None) {
    case InputSource::Touch:
      return Hand::Touch;
    case InputSource::Gamepad:
      return Hand::Pad;
    default:
      return Hand::Keys;
  }
}

void DeviceText::onEnable() {
  // No Hand has the value -1, so enabling writes the text afresh.
  shown_ = -1;
  show();
}

void DeviceText::onUpdate() {
  show();
}

void DeviceText::show() {
  const Hand h = handOf(engine());
  if (static_cast<int>(h) == shown_) return;
  shown_ = static_cast<int>(h);
  if (Text* t = gameObject().getComponent<Text>())
    t->setText(std::string(DeviceWords{touch, keys, pad}.pick(h)));
}

SK_REGISTER_COMPONENT(DeviceText)

}  // namespace sk
