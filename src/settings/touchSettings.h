// The settings screen's page for playing on a touch screen: whether the on-screen driving
// controls always show, and, where the device has a motion sensor, steering by buttons or by
// tilt and how strongly tilt steers. Without a sensor the tilt rows stay hidden and a line
// says why. Each control stores its key as it changes; the page shows what is stored.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace game {

class touchSettings : public sk::Component {
 public:
  sk::Ref<sk::Toggle> alwaysShow;        // "Touch Controls": 1 always, 0 for a touch screen only
  sk::Ref<sk::Dropdown> steering;        // "Steering": 0 buttons, 1 tilt
  sk::Ref<sk::Slider> tiltSensitivity;   // "Tilt Sensitivity", 0.5..2 (times)
  sk::Ref<sk::Text> sensitivityReadout;  // the slider's value, as "1.3x"
  sk::Ref<sk::GameObject> tiltRows;      // shown only with a sensor
  sk::Ref<sk::GameObject> noSensorNote;  // shown only without one

  void onEnable() override;

  void Set_Always_Show();
  void Set_Steering();
  void Set_Tilt_Sensitivity();

  static void describe(sk::ComponentBuilder<touchSettings>& b);

 private:
  void showSensitivity(float value);
};

}  // namespace game
