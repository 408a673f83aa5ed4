// Platform-internal: the retained widgets of a layout as items of the pass (gui_items.h).
#pragma once

#include <vector>

#include "platform/ui/draw_kit.h"
#include "platform/ui/gui_items.h"
#include "platform/ui/ui_layout.h"

namespace sk {

void collectRetainedItems(const UiLayout& layout, const DrawKit& kit, std::vector<GuiItem>& out);

}  // namespace sk
