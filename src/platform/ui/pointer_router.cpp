/*
 * Keeps one Press per pointer from Down to Up and turns the pair into clicks, drags and drop-down
 * choices. Down finds the topmost node and stores its handler, Move drags a slider or updates the
 * mouse's hover, and Up acts only if the release resolves to the same handler. An open drop-down
 * list is asked before the layout's nodes, since it is no node itself. Widgets are held through
 * Ref and checked again after callbacks, because actions may hide or disable them.
 */
#include "platform/ui/pointer_router.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sk {
namespace {

// Wider than handles(): a raycast Image or Text stops the press even if no ancestor handles it,
// and so shields what lies below.
bool takesPresses(const GameObject& o) {
  if (auto* i = enabledComponent<Image>(o); i && i->raycastTarget) return true;
  if (auto* t = enabledComponent<Text>(o); t && t->raycastTarget) return true;
  return enabledComponent<Button>(o) || enabledComponent<Slider>(o) ||
         enabledComponent<Toggle>(o) || enabledComponent<Dropdown>(o) ||
         enabledComponent<EventTrigger>(o);
}

bool handles(const GameObject& o) {
  return enabledComponent<Button>(o) || enabledComponent<Slider>(o) ||
         enabledComponent<Toggle>(o) || enabledComponent<Dropdown>(o) ||
         enabledComponent<EventTrigger>(o);
}

// The widget that handles a press on obj: obj itself or its nearest ancestor with a handler,
// up to its canvas.
GameObject* handlerOf(GameObject* obj) {
  for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (handles(o)) return &o;
    // Tested after handles(), so a handler on the canvas object itself still counts.
    if (o.getComponent<Canvas>()) break;
  }
  return nullptr;
}

bool takesClicks(const GameObject& o) {
  if (auto* b = enabledComponent<Button>(o); b && b->interactable) return true;
  if (auto* t = enabledComponent<Toggle>(o); t && t->interactable) return true;
  auto* d = enabledComponent<Dropdown>(o);
  return d && d->interactable;
}

bool usable(const GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

int DropdownList::rowAt(Vec2 p) const {
  // Points above the list are refused before the cast, which truncates towards zero and would turn
  // -0.5 into row 0.
  if (rows <= 0 || rowHeight <= 0 || p.x < min.x || p.x > min.x + width || p.y < min.y) return -1;
  // With min.y 100, rows of 40 and 3 rows, y 185 gives row 2, while y 220 gives 3 and so -1.
  int r = static_cast<int>((p.y - min.y) / rowHeight);
  return r < rows ? r : -1;
}

DropdownList dropdownListOf(const UiNode& node, int options, Vec2 screen) {
  Vec2 lo = node.screenMin(), hi = node.screenMax();
  DropdownList l;
  l.width = hi.x - lo.x;
  l.rowHeight = std::max(hi.y - lo.y, 1.0f);
  l.rows = std::max(options, 0);
  float total = l.rowHeight * static_cast<float>(l.rows);
  float top = hi.y;
  // The list flips only if it fits above. On a screen 720 high, a box from 600 to 640 with 3
  // options would end at 760, so it starts at 480; with room on neither side it stays below.
  if (top + total > screen.y && lo.y - total >= 0) top = lo.y - total;
  l.min = {lo.x, top};
  return l;
}

const UiNode* hitTest(const UiLayout& layout, Vec2 p) {
  for (auto it = layout.nodes.rbegin(); it != layout.nodes.rend(); ++it)
    if (takesPresses(*it->object) && it->contains(p)) return &*it;
  return nullptr;
}

GameObject* pressTargetIn(const UiLayout& layout, int canvas, Vec2 p) {
  for (auto it = layout.nodes.rbegin(); it != layout.nodes.rend(); ++it)
    if (it->canvas == canvas && takesPresses(*it->object) && it->contains(p))
      return handlerOf(it->object);
  return nullptr;
}

Dropdown* PointerRouter::openDropdown() const {
  Dropdown* d = open_.get();
  // The list may have been closed or its widget disabled elsewhere, so open_ alone does not prove
  // that it is open.
  if (d && d->expanded() && d->isActiveAndEnabled()) return d;
  return nullptr;
}

// Stays true while the pointer is held, even after it has slid off the widget, since moves leave
// the target alone.
bool PointerRouter::pressed(const GameObject* obj) const {
  if (!obj) return false;
  for (auto& [id, p] : presses_)
    if (p.target.get() == obj) return true;
  return false;
}

// Forgets presses without firing PointerUp; a later Up for them finds no entry and does nothing.
void PointerRouter::reset() {
  presses_.clear();
  hovered_.reset();
  open_.reset();
}

void PointerRouter::handle(const UiPointerEvent& e, const UiLayout& layout) {
  switch (e.phase) {
    case PointerPhase::Down:
      down(e, layout);
      break;
    case PointerPhase::Up:
      up(e, layout);
      break;
    case PointerPhase::Move: {
      auto it = presses_.find(e.pointer);
      if (it != presses_.end()) {
        if (Slider* s = it->second.drag.get()) dragTo(*s, e.position, layout);
      }
      // Only the mouse hovers; a finger's move never changes hovered_.
      if (e.pointer == 0) {
        const UiNode* hit = hitTest(layout, e.position);
        hovered_ = hit ? handlerOf(hit->object) : nullptr;
      }
      break;
    }
  }
}

void PointerRouter::down(const UiPointerEvent& e, const UiLayout& layout) {
  Press p;
  if (Dropdown* d = openDropdown()) {
    // An open list takes every press: a row is chosen on release, elsewhere just closes it.
    const UiNode* n = layout.find(&d->gameObject());
    int row =
        n ? dropdownListOf(*n, static_cast<int>(d->options.size()), layout.screen).rowAt(e.position)
          : -1;
    // The list stays open until release. A drop-down missing from the layout gives -1 and is
    // closed like a press outside.
    if (row >= 0) {
      p.list = d;
      p.row = row;
    } else {
      d->hide();
      open_.reset();
      p.swallowed = true;
    }
    presses_[e.pointer] = p;
    return;
  }
  const UiNode* hit = hitTest(layout, e.position);
  GameObject* target = hit ? handlerOf(hit->object) : nullptr;
  p.target = target;
  // Stored before the trigger fires, so that its actions already see the widget as pressed.
  presses_[e.pointer] = p;
  if (!target) return;
  if (auto* t = enabledComponent<EventTrigger>(*target)) t->fire(EventTriggerType::PointerDown);
  if (auto* s = enabledComponent<Slider>(*target); s && s->interactable && usable(target)) {
    presses_[e.pointer].drag = s;
    dragTo(*s, e.position, layout);
  }
}

void PointerRouter::up(const UiPointerEvent& e, const UiLayout& layout) {
  auto it = presses_.find(e.pointer);
  if (it == presses_.end()) return;
  // Copied and erased before any action runs, so that actions may call reset() and no longer see
  // this press as held.
  Press p = it->second;
  presses_.erase(it);
  if (p.swallowed) return;
  if (Dropdown* d = p.list.get()) {
    const UiNode* n = layout.find(&d->gameObject());
    int row =
        n ? dropdownListOf(*n, static_cast<int>(d->options.size()), layout.screen).rowAt(e.position)
          : -1;
    // Pressing row 1 and releasing on row 2 chooses nothing and leaves the list open.
    if (row >= 0 && row == p.row) {
      // Closed before the value is set, so that anything setValue() calls finds no open list here.
      d->hide();
      open_.reset();
      d->setValue(row);
    }
    return;
  }
  GameObject* target = p.target.get();
  if (!target) return;
  // PointerUp fires wherever the release lands; only the click below needs it to be on the widget.
  if (auto* t = enabledComponent<EventTrigger>(*target); t && usable(target))
    t->fire(EventTriggerType::PointerUp);
  if (!usable(target)) return;
  const UiNode* hit = hitTest(layout, e.position);
  // Handlers are compared, not nodes: a press on a button's label and a release on its background
  // are still one click.
  if (!hit || handlerOf(hit->object) != target) return;
  if (onPress && takesClicks(*target)) onPress(*target);
  if (auto* b = enabledComponent<Button>(*target); b && b->interactable) b->click();
  if (auto* t = enabledComponent<Toggle>(*target); t && t->interactable) t->setIsOn(!t->isOn());
  if (auto* d = enabledComponent<Dropdown>(*target); d && d->interactable) {
    // Two fingers can press two drop-downs before either opens; the second release then closes the
    // first list.
    if (Dropdown* other = openDropdown()) other->hide();
    d->show();
    open_ = d->expanded() ? d : nullptr;
  }
}

void PointerRouter::dragTo(Slider& s, Vec2 p, const UiLayout& layout) {
  const UiNode* n = layout.find(&s.gameObject());
  Affine2 inv;
  // A transform squashed to zero scale has no inverse, so the drag is ignored.
  if (!n || !n->toScreen.inverse(inv)) return;
  Vec2 local = inv.apply(p);
  float w = n->rect.max.x - n->rect.min.x;
  if (w <= 0) return;
  // For a rectangle from -50 to 50, a local x of 25 gives 0.75. Past the ends the fraction leaves
  // 0..1 and is passed on as it is.
  s.setNormalizedValue((local.x - n->rect.min.x) / w);
}

}  // namespace sk
