/*
 * Fills the page from the store whenever it is enabled and writes each setting back when its
 * operation runs. The widgets are filled without notification, so showing the page does not set
 * off the operations that store. The keys come from touchControls, and the tilt sensitivity is
 * held to the same limits when read and when written.
 */
#include "settings/touchSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "settings/graphics_apply.h"
#include "vehicle/touchControls.h"

namespace game {

namespace {
constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
}  // namespace

void touchSettings::describe(sk::ComponentBuilder<touchSettings>& b) {
  b.field("alwaysShow", &touchSettings::alwaysShow)
      .field("steering", &touchSettings::steering)
      .field("tiltSensitivity", &touchSettings::tiltSensitivity)
      .field("sensitivityReadout", &touchSettings::sensitivityReadout)
      .field("tiltRows", &touchSettings::tiltRows)
      .field("noSensorNote", &touchSettings::noSensorNote)
      .op("Set_Always_Show", &touchSettings::Set_Always_Show)
      .op("Set_Steering", &touchSettings::Set_Steering)
      .op("Set_Tilt_Sensitivity", &touchSettings::Set_Tilt_Sensitivity);
}

void touchSettings::onEnable() {
  const sk::PreferencesStore& p = settings::store(engine());
  const sk::Input* in = engine().service<sk::Input>();
  // A missing input service counts as no sensor, so the note appears in place of the tilt rows.
  const bool sensor = in && in->tiltAvailable();
  if (sk::GameObject* rows = tiltRows.get()) rows->setActive(sensor);
  if (sk::GameObject* note = noSensorNote.get()) note->setActive(!sensor);
  if (sk::Toggle* t = alwaysShow.get())
    t->setIsOnWithoutNotify(p.getInt(touchControls::kShowKey) == 1);
  if (sk::Dropdown* d = steering.get())
    d->setValueWithoutNotify(p.getInt(touchControls::kSteeringKey) == 1 ? 1 : 0);
  // A stored value the controls would not use shows as the one they do use.
  float s = p.getFloat(touchControls::kTiltKey, 1);
  // The finite test is needed because clamp lets NaN through. An infinite value becomes 1, while a
  // stored 5 shows as 2.
  s = std::isfinite(s) ? std::clamp(s, kMinSensitivity, kMaxSensitivity) : 1.0f;
  if (sk::Slider* sl = tiltSensitivity.get()) sl->setValueWithoutNotify(s);
  showSensitivity(s);
}

void touchSettings::Set_Always_Show() {
  settings::store(engine()).setInt(touchControls::kShowKey, (*alwaysShow).isOn() ? 1 : 0);
}

void touchSettings::Set_Steering() {
  // Any entry other than 1 is stored as 0, matching how onEnable reads the key.
  settings::store(engine()).setInt(touchControls::kSteeringKey, (*steering).value() == 1 ? 1 : 0);
}

void touchSettings::Set_Tilt_Sensitivity() {
  // The slider's range is not set here, so its value is limited before being stored and shown.
  float s = std::clamp((*tiltSensitivity).value(), kMinSensitivity, kMaxSensitivity);
  settings::store(engine()).setFloat(touchControls::kTiltKey, s);
  showSensitivity(s);
}

void touchSettings::showSensitivity(float value) {
  if (sk::Text* t = sensitivityReadout.get()) {
    // Values from 0.5 to 2 need five bytes with the terminator, as in "1.3x".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1fx", value);
    t->setText(buf);
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::touchSettings)
