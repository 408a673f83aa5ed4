// A slider: a value in [minValue, maxValue], whole numbers when asked. Setting the value
// clamps (and rounds) it, and tells the listeners only when the value read back changes.
// Dragging it moves the value along its width; a non-interactable slider is a gauge.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/io/operation_binding.h"
#include "platform/ui/listeners.h"
#include "platform/ui/palette.h"

namespace sk {

class Slider : public Component {
 public:
  static constexpr const char* kTypeName = "Slider";

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  bool showHandle = true;
  Color fillColor = palette::kFill;
  // Canvas units of the drawn track, centred in the rectangle; 0 fills it. A thin track in a
  // taller rectangle is a slider a thumb can catch.
  float trackHeight = 0;
  std::vector<OperationBinding> onValueChanged;  // BindingArg::Value passes the new value (float)

  float value() const { return constrain(value_); }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  ListenerId addListener(std::function<void(float)> fn) { return listeners_.add(std::move(fn)); }
  bool removeListener(ListenerId id) { return listeners_.remove(id); }

  static void describe(ComponentBuilder<Slider>& b) {
    b.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("interactable", &Slider::interactable)
        .field("showHandle", &Slider::showHandle)
        .field("fillColor", &Slider::fillColor)
        .field("trackHeight", &Slider::trackHeight)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);
  }

 private:
  float constrain(float v) const;
  float value_ = 0;
  Listeners<float> listeners_;
};

}  // namespace sk
