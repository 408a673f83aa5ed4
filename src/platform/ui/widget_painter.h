// Platform-internal: draws the retained widgets of a layout in its order, with their pressed,
// hovered and disabled looks, and the open drop-down list over everything.
#pragma once

#include "platform/ui/draw_kit.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/press_feedback.h"
#include "platform/ui/ui_layout.h"

namespace sk {

// Returns how many widgets were drawn. A button being pressed (and what lies on it) is drawn
// squeezed by the feedback, at the time now in seconds.
int paintWidgets(const UiLayout& layout, const PointerRouter& pointers, const DrawKit& kit,
                 const PressFeedback* feedback = nullptr, float now = 0);

}  // namespace sk
