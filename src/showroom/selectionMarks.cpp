/*
 * Repaints the side panel on each update by reading the selection system's current indices, so
 * nothing here has to listen for changes. Cars are marked by their button's tone, while the three
 * swatch lists share one helper that switches a child object.
 */
#include "showroom/selectionMarks.h"

#include "platform/ui/button.h"
#include "showroom/CarSelectionSystem.h"

namespace game {
namespace {

// An index outside the list, such as -1, matches no entry and turns the marks off. An empty slot,
// or a swatch without the child, is passed over.
void markOne(const std::vector<sk::Ref<sk::GameObject>>& swatches, int chosen) {
  for (size_t i = 0; i < swatches.size(); ++i) {
    sk::GameObject* s = swatches[i].get();
    sk::Transform* mark = s ? s->transform().find("mark") : nullptr;
    if (mark) mark->gameObject().setActive(static_cast<int>(i) == chosen);
  }
}

}  // namespace

void selectionMarks::describe(sk::ComponentBuilder<selectionMarks>& b) {
  b.field("selection", &selectionMarks::selection)
      .field("cars", &selectionMarks::cars)
      .field("paints", &selectionMarks::paints)
      .field("rims", &selectionMarks::rims)
      .field("calipers", &selectionMarks::calipers);
}

void selectionMarks::onUpdate() {
  const CarSelectionSystem* sel = selection.get();
  if (!sel) return;
  for (size_t i = 0; i < cars.size(); ++i)
    if (sk::GameObject* c = cars[i].get())
      if (auto* b = c->getComponent<sk::Button>())
        b->tone = static_cast<int>(i) == sel->currentCarIndex() ? sk::ButtonTone::Accent
                                                                : sk::ButtonTone::Primary;
  markOne(paints, sel->selectedMaterialIndex);
  markOne(rims, sel->selectedMaterialRimsIndex);
  markOne(calipers, sel->selectedMaterialCalipersIndex);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::selectionMarks)
