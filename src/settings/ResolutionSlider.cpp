/*
 * Maps a slider value to a share of the display size measured at start, and stores that share. The
 * start shows the stored value first, requests it if this control was the latest choice, and only
 * then listens for changes.
 */
#include "settings/ResolutionSlider.h"

#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "settings/graphics_apply.h"
#include "settings/graphics_keys.h"
#include "settings/resolution_choice.h"
#include "settings/scaled_size.h"

namespace game {

using namespace settings;

void ResolutionSlider::onStart() {
  nativeWidth = sk::screen::displayWidth();
  nativeHeight = sk::screen::displayHeight();
  sk::Slider& s = *slider;
  float stored = store(engine()).getFloat(kResolutionSliderValue, 1.0f);
  if (!usableFactor(stored)) {
    sk::logWarning("ResolutionSlider: stored \"", kResolutionSliderValue, "\" ", stored,
                   " is no factor; using 1");
    // Replaces the local value only; the store is rewritten when ChangeResolution runs.
    stored = 1.0f;
  }
  // Set before the listener is added, so showing the stored value does not count as the player's
  // choice.
  s.setValue(stored);
  // Uses the value read back from the slider, so the request matches what the slider holds.
  if (resolutionChoiceIs(store(engine()), kResolutionSliderValue)) ChangeResolution(s.value());
  sk::Ref<ResolutionSlider> self(this);
  s.addListener([self](float v) {
    if (ResolutionSlider* r = self.get()) {
      noteResolutionChoice(store(r->engine()), kResolutionSliderValue);
      r->ChangeResolution(v);
    }
  });
}

void ResolutionSlider::ChangeResolution(float value) {
  if (value <= 0.5f) {
    // Setting the slider tells the listener once more, with 0.5.
    (*slider).setValue(0.5f);
    // Continues with the raised value, so the request and the store agree with the slider.
    value = 0.5f;
  }
  sk::screen::requestResolution(scaledPixels(nativeWidth, value), scaledPixels(nativeHeight, value),
                                false);
  store(engine()).setFloat(kResolutionSliderValue, value);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ResolutionSlider)
