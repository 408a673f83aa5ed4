// The behaviour of the widgets that is not drawing or pointer routing: clicks, values and
// the notify-on-change rule, and their registration.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/dial.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/polyline.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sk {
namespace {

std::string who(const Component& c, const char* kind) {
  return std::string(kind) + " '" + c.gameObject().name + "'";
}

}  // namespace

// The onClick actions run before the listeners, the same order the value setters below keep.
void Button::click() {
  invokeAll(onClick, {}, who(*this, "button"));
  listeners_.notify();
}

// Takes the limits in either order: minValue 10 with maxValue 0 still clamps to 0..10. NaN is
// replaced first because std::clamp would let it through.
float Slider::constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  if (std::isnan(v)) {
    logWarning(who(*this, "slider"), ": value NaN ignored");
    return;
  }
  float before = value();
  value_ = constrain(v);
  // The new value is already stored when the callbacks run, so one that reads the slider sees it.
  // The comparison uses the constrained value: on a slider from 0 to 10 already at 10, asking for
  // 12 notifies nobody.
  if (value_ == before) return;
  invokeAll(onValueChanged, value_, who(*this, "slider"));
  listeners_.notify(value_);
}

void Slider::setValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = constrain(v);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// On a slider from 0 to 8, 0.25 asks for 2; rounding and notification then follow setValue.
void Slider::setNormalizedValue(float t) {
  setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  invokeAll(onValueChanged, on ? 1 : 0, who(*this, "toggle"));
  listeners_.notify(on);
}

int Dropdown::clamp(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

// Clamps on reading as well, because options can shrink after the index was stored: a stored 4
// reads as 2 once three options remain.
int Dropdown::value() const {
  return clamp(value_);
}

void Dropdown::setValue(int index) {
  int before = value();
  value_ = clamp(index);
  if (value_ == before) return;
  invokeAll(onValueChanged, value_, who(*this, "drop-down"));
  listeners_.notify(value_);
}

// An empty fn still adds the entry, which the caller can fill through the returned reference.
EventTriggerEntry& EventTrigger::add(EventTriggerType type, std::function<void()> fn) {
  EventTriggerEntry& e = triggers.emplace_back();
  e.eventID = type;
  if (fn) e.callback.add(std::move(fn));
  return e;
}

void EventTrigger::fire(EventTriggerType type) {
  // Entries added by a callback wait for the next event.
  size_t n = triggers.size();
  // The second bound covers callbacks that remove entries and leave fewer than n.
  for (size_t i = 0; i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    invokeAll(triggers[i].actions, {}, who(*this, "event trigger"));
    triggers[i].callback.notify();
  }
}

// The angles may run downwards: with values 0..200 and angles 120 to -120, a value of 50 gives 120
// - 240 * 0.25 = 60.
float Dial::angleOf(float v) const {
  if (maxValue == minValue) return startAngle;
  float t = std::clamp((v - minValue) / (maxValue - minValue), 0.0f, 1.0f);
  return startAngle + (endAngle - startAngle) * t;
}

SK_REGISTER_COMPONENT(Text)
SK_REGISTER_COMPONENT(Image)
SK_REGISTER_COMPONENT(Button)
SK_REGISTER_COMPONENT(Slider)
SK_REGISTER_COMPONENT(Toggle)
SK_REGISTER_COMPONENT(Dropdown)
SK_REGISTER_COMPONENT(EventTrigger)
SK_REGISTER_COMPONENT(Dial)
SK_REGISTER_COMPONENT(Polyline)

}  // namespace sk
