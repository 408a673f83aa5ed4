/*
 * Turns the laid-out widgets into GuiItem records, so that layout checks can compare what each
 * object shows and where. Every node gives at most one shape item, Control before Panel, then
 * possibly a caption and a text item, so one object may appear up to three times. All of them
 * carry the same object pointer and path. Shape items keep the node's screen rectangle, while text
 * items get their bounds from the DrawKit.
 */
#include "platform/ui/gui_items.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/dial.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/polyline.h"
#include "platform/ui/retained_items.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sk {

// Parents are reached only upwards, so the chain is gathered from the object to its root and then
// read backwards.
std::string objectPath(const GameObject& o) {
  std::vector<const Transform*> chain;
  for (const Transform* t = &o.transform(); t; t = t->parent()) chain.push_back(t);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->gameObject().name;
  }
  return out;
}

namespace {

// A slider that is not interactable falls through to paints() and becomes a Panel; the other three
// count as controls even when not interactable.
bool takesFinger(const GameObject& o) {
  if (enabledComponent<Button>(o) || enabledComponent<Toggle>(o) || enabledComponent<Dropdown>(o))
    return true;
  const Slider* s = enabledComponent<Slider>(o);
  return s && s->interactable;
}

bool paints(const GameObject& o) {
  const Image* img = enabledComponent<Image>(o);
  return (img && img->color.a > 0) || enabledComponent<Slider>(o) || enabledComponent<Dial>(o) ||
         enabledComponent<Polyline>(o);
}

}  // namespace

void collectRetainedItems(const UiLayout& layout, const DrawKit& kit, std::vector<GuiItem>& out) {
  for (const UiNode& n : layout.nodes) {
    const GameObject& o = *n.object;
    GuiItem it;
    it.object = &o;
    it.owner = objectPath(o);
    it.min = n.screenMin();
    it.max = n.screenMax();
    if (takesFinger(o)) {
      it.kind = GuiItem::Kind::Control;
      out.push_back(it);
    } else if (paints(o)) {
      it.kind = GuiItem::Kind::Panel;
      out.push_back(it);
    }
    // A drop-down's caption: the choice it shows (as the painter lays it out).
    const Dropdown* d = enabledComponent<Dropdown>(o);
    if (d && !d->options.empty()) {
      // The caption starts 0.3 of the height in from the left and stops a full height short of the
      // right: a box 200 by 40 leaves it x from 12 to 160.
      const float h = it.max.y - it.min.y, pad = h * 0.3f;
      GuiItem c = it;
      c.kind = GuiItem::Kind::Text;
      c.text = d->options[d->value()];
      if (kit.textBounds(it.min + Vec2(pad, 0), it.max - Vec2(h, 0), c.text,
                         d->fontSize * n.pixelScale, TextAnchor::MiddleLeft, FontStyle::Normal,
                         false, c.min, c.max))
        out.push_back(c);
    }
    const Text* t = enabledComponent<Text>(o);
    // The item is reused here: its shape was already pushed by value, so textBounds may overwrite
    // the bounds.
    if (t && t->color.a > 0 &&
        kit.textBounds(n.screenMin(), n.screenMax(), t->text, t->fontSize * n.pixelScale,
                       t->alignment, t->fontStyle, t->wrap, it.min, it.max)) {
      it.kind = GuiItem::Kind::Text;
      it.text = t->text;
      out.push_back(it);
    }
  }
}

}  // namespace sk
