/*
 * Links each button to a fixed factor and turns a click into a resolution request plus a stored
 * factor. A click first records this control as the latest choice; the start only re-applies the
 * factor if that record allows it.
 */
#include "settings/ResolutionButtons.h"

#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "settings/graphics_apply.h"
#include "settings/graphics_keys.h"
#include "settings/resolution_choice.h"
#include "settings/scaled_size.h"

namespace game {

using namespace settings;

float ResolutionButtons::factorOf(int index) {
  // The volatile float drops any extra precision, so an index gives the same factor each time;
  // index 2 gives about 0.8.
  volatile float f = static_cast<float>(index) * 0.1f + 0.6f;
  return f;
}

void ResolutionButtons::onStart() {
  nativeWidth = sk::screen::displayWidth();
  nativeHeight = sk::screen::displayHeight();
  for (size_t i = 0; i < resolutionButtons.size(); ++i) {
    sk::Button* b = resolutionButtons[i].get();
    // An empty slot is skipped but still counts, so later buttons keep their factors.
    if (!b) continue;
    float factor = factorOf(static_cast<int>(i));
    sk::Ref<ResolutionButtons> self(this);
    b->addListener([self, factor] {
      // The listener does nothing once the component is gone.
      if (ResolutionButtons* r = self.get()) {
        noteResolutionChoice(store(r->engine()), kResolutionPercentage);
        r->ChangeResolution(factor);
      }
    });
  }
  if (resolutionChoiceIs(store(engine()), kResolutionPercentage))
    ChangeResolution(store(engine()).getFloat(kResolutionPercentage, 1.0f));
}

void ResolutionButtons::ChangeResolution(float percentage) {
  // A rejected factor leaves the stored one untouched.
  if (!usableFactor(percentage)) {
    sk::logWarning("ResolutionButtons: factor ", percentage, " makes no size; nothing requested");
    return;
  }
  sk::screen::requestResolution(scaledPixels(nativeWidth, percentage),
                                scaledPixels(nativeHeight, percentage), false);
  store(engine()).setFloat(kResolutionPercentage, percentage);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ResolutionButtons)
