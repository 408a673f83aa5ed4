/*
 * Builds a centred row of buttons from a template, one per entry of resolutionSteps, then
 * re-applies the stored step if this control was the latest choice. Clicks and the stored value
 * both pass through stepIndex, so only factors from the table reach SetResolution, which requests
 * the size and stores the factor.
 */
#include "settings/ResolutionManager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "settings/graphics_apply.h"
#include "settings/graphics_keys.h"
#include "settings/resolution_choice.h"
#include "settings/scaled_size.h"

namespace game {

using namespace settings;

namespace {
constexpr float kButtonGap = 16;  // canvas units between generated buttons
}

int ResolutionManager::stepIndex(float scale) {
  if (!usableFactor(scale)) return -1;
  // 0.72 becomes 7.2, rounds to 7 and selects index 2, the 0.7 step; 1.2 gives index 7, which is
  // outside the table and yields -1.
  int index = roundHalfEven(scale * 10.0f) - 5;
  return index >= 0 && index < 6 ? index : -1;
}

void ResolutionManager::onStart() {
  CreateResolutionButtons();
  LoadResolution();
}

void ResolutionManager::CreateResolutionButtons() {
  // Template and parent are both required, unlike the label, rectangle and button looked up on
  // each copy.
  sk::GameObject& tmpl = *resolutionButtonTemplate;
  sk::GameObject& parent = *buttonParent;
  // Without a rectangle on the template the width stays 0 and only the gap separates the buttons.
  float width = 0;
  if (auto* rt = tmpl.getComponent<sk::RectTransform>()) width = rt->sizeDelta.x;
  const float n = static_cast<float>(resolutionSteps.size());
  for (size_t i = 0; i < resolutionSteps.size(); ++i) {
    float step = resolutionSteps[i];
    sk::GameObject& copy = scene().instantiate(tmpl, &parent.transform());
    if (sk::Text* label = copy.getComponentInChildren<sk::Text>(true))
      label->setText(std::to_string(scaledPixels(100, step)) + "%");
    // Offsets are symmetric about the parent's anchor: with six steps and a width of 100 the pitch
    // is 116, so the first button sits at -290 and the last at 290.
    if (auto* rt = copy.getComponent<sk::RectTransform>())
      rt->setAnchoredPosition({(static_cast<float>(i) - (n - 1) / 2) * (width + kButtonGap), 0});
    if (sk::Button* b = copy.getComponent<sk::Button>()) {
      sk::Ref<ResolutionManager> self(this);
      b->addListener([self, step] {
        if (ResolutionManager* m = self.get()) {
          // Recorded on a click only, so re-applying the step at a start never changes which
          // control was used last.
          noteResolutionChoice(store(m->engine()), kResolutionScale);
          m->ChangeResolution(step);
        }
      });
    }
    // Activated last, once label, position and listener are in place; this also shows copies of an
    // inactive template.
    copy.setActive(true);
  }
}

void ResolutionManager::ChangeResolution(float step) {
  int index = stepIndex(step);
  if (index < 0) {
    sk::logWarning("ResolutionManager: no resolution step for ", step, "; nothing requested");
    return;
  }
  currentResolutionStep = index;
  // The table's value is used, not the argument, so a slightly inexact factor is stored as the
  // exact step.
  SetResolution(resolutionSteps[index]);
}

void ResolutionManager::SetResolution(float scale) {
  int w = sk::screen::displayWidth(), h = sk::screen::displayHeight();
  sk::screen::requestResolution(scaledPixels(w, scale), scaledPixels(h, scale), false);
  store(engine()).setFloat(kResolutionScale, scale);
}

void ResolutionManager::LoadResolution() {
  // Leaves currentResolutionStep at its default of 5, the full-size step, when another control was
  // used last.
  if (!resolutionChoiceIs(store(engine()), kResolutionScale)) return;
  float stored = store(engine()).getFloat(kResolutionScale, 1.0f);
  int index = stepIndex(stored);
  if (index < 0) {
    sk::logWarning("ResolutionManager: stored \"", kResolutionScale, "\" ", stored,
                   " is no resolution step; nothing requested");
    return;
  }
  currentResolutionStep = index;
  SetResolution(resolutionSteps[index]);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::ResolutionManager)
