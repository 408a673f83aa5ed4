/*
 * Paints the widgets of a finished layout. paintWidgets walks the nodes in drawing order, and for
 * each enabled widget component a Painter method turns the node's screen rectangle, the
 * component's fields and the pointer state into DrawKit calls. A stack of scales carries a pressed
 * button's squeeze down to the nodes below it. Drawing is cut into items with endItem, which has
 * to follow right after the calls that belong to an item. The open drop-down list comes last, so
 * that it covers everything else.
 */
#include "platform/ui/widget_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/dial.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/palette.h"
#include "platform/ui/polyline.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sk {
namespace {

// None ends as a fully transparent colour, which button() takes as nothing to draw.
Color toneColor(ButtonTone t) {
  switch (t) {
    case ButtonTone::Primary:
      return palette::kPrimary;
    case ButtonTone::Secondary:
      return palette::kSecondary;
    case ButtonTone::Accent:
      return palette::kAccent;
    case ButtonTone::Danger:
      return palette::kDanger;
    case ButtonTone::Plain:
      return palette::kPlain;
    case ButtonTone::None:
      break;
  }
  return {0, 0, 0, 0};
}

// The state shading of a control over its own colour.
Color shaded(Color c, bool interactable, bool pressed, bool hovered) {
  // The order decides: a disabled control shows neither press nor hover, and a press hides the
  // hover.
  if (!interactable) return palette::multiply(c, {0.55f, 0.56f, 0.6f, 0.75f});
  if (pressed) return palette::darken(c, palette::kPressedDarken);
  if (hovered) return palette::lighten(c, palette::kHoverLighten);
  return c;
}

// An object's items: the parts of a widget that change at other times than the rest.
enum Part { kDialFace = 1, kSliderTrack, kWhole };

struct Painter {
  const UiLayout& layout;
  const PointerRouter& pointers;
  const DrawKit& kit;
  int drawn = 0;

  float corner(float h) const {
    return std::min(h * palette::kCornerShare, kit.px(palette::kCornerMax));
  }

  // btn is the enabled button on the same object, or nullptr. With one, the image is the button's
  // face: it takes the state shading, and the button's tone is not used.
  void image(const UiNode& n, const Image& img, const Button* btn) {
    Color tint = img.color;
    if (btn)
      tint =
          shaded(tint, btn->interactable, pointers.pressed(n.object), pointers.hovered(n.object));
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    bool aligned = n.toScreen.axisAligned();
    if (const Sprite* s = img.sprite.get()) {
      // Fits the sprite inside the rectangle and centres it. A 200x100 sprite in a 300x300 box
      // gets k = min(1.5, 3) = 1.5, so it is 300x150 and starts 75 pixels lower. An empty sprite
      // would divide by zero, and a turned rectangle has no lo and hi to fit into, so both skip
      // this.
      if (img.preserveAspect && aligned && s->width > 0 && s->height > 0) {
        Vec2 size = hi - lo;
        float k = std::min(size.x / s->width, size.y / s->height);
        Vec2 fit{s->width * k, s->height * k};
        lo = lo + (size - fit) * 0.5f;
        hi = lo + fit;
      }
      if (aligned) {
        kit.picture(*s, lo, hi, tint, img.cornerRadius * n.pixelScale);
      } else {
        // Turned or skewed: the real corners are used, since lo and hi are only the bounds. The
        // corner radius is not applied here.
        Vec2 q[4] = {n.corner(0), n.corner(1), n.corner(2), n.corner(3)};
        kit.pictureQuad(*s, q, tint);
      }
    } else if (aligned) {
      kit.panel(lo, hi, tint, img.cornerRadius * n.pixelScale, false);
    } else {
      Vec2 q[4] = {n.corner(0), n.corner(1), n.corner(2), n.corner(3)};
      kit.quad(q, tint);
    }
    ++drawn;
  }

  void button(const UiNode& n, const Button& b) {
    Color c = toneColor(b.tone);
    // A button without a face is not counted as drawn either.
    if (c.a <= 0) return;
    bool pressed = b.interactable && pointers.pressed(n.object);
    Color face =
        b.interactable ? shaded(c, true, pressed, pointers.hovered(n.object)) : palette::kDisabled;
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    // Screen y grows downwards, so a positive offset sinks the face.
    Vec2 sink{0, pressed ? kit.px(palette::kPressedSink) : 0.0f};
    kit.panel(lo + sink, hi + sink, face, corner(hi.y - lo.y), !pressed);
    ++drawn;
  }

  void slider(const UiNode& n, const Slider& s) {
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    // A track thinner than the rectangle is centred in it: with y from 100 to 140, trackHeight 10
    // and pixelScale 2, it runs from 110 to 130. At 0, or when too tall, the track fills the
    // rectangle's height.
    if (s.trackHeight > 0 && s.trackHeight * n.pixelScale < hi.y - lo.y) {
      const float mid = (lo.y + hi.y) * 0.5f, half = s.trackHeight * n.pixelScale * 0.5f;
      lo.y = mid - half;
      hi.y = mid + half;
    }
    float h = hi.y - lo.y;
    float r = h * 0.5f;
    kit.panel(lo, hi, palette::kTrack, r, false);
    kit.endItem(n.object, kSliderTrack);  // the track stays while the fill moves
    float t = s.normalizedValue();
    float x = lo.x + (hi.x - lo.x) * t;
    // The fill is at least as wide as it is high, so that its round ends stay whole: on a track 20
    // high and 200 wide, t = 0.02 gives 4 pixels but 20 are drawn. At t = 0 there is no fill at
    // all.
    if (t > 0) kit.panel(lo, {std::max(x, lo.x + h), hi.y}, s.fillColor, r, false);
    if (s.showHandle && s.interactable) {
      bool pressed = pointers.pressed(n.object);
      // More than half the track's height, so the handle stands out above and below the track, and
      // further while pressed.
      float knob = r * (pressed ? 1.55f : 1.4f);
      Vec2 c{std::clamp(x, lo.x + r, hi.x - r), lo.y + r};
      kit.circle(c + Vec2(0, kit.px(3)), knob, palette::kShadow);
      kit.circle(c, knob, palette::kKnob);
    }
    ++drawn;
  }

  void toggle(const UiNode& n, const Toggle& t) {
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    // The switch is 1.8 times as wide as high and must fit both ways: a 90x60 rectangle gives h =
    // min(60, 50) = 50. switchHeight can only make it smaller.
    float h = std::min(hi.y - lo.y, (hi.x - lo.x) / 1.8f);
    if (t.switchHeight > 0) h = std::min(h, t.switchHeight * n.pixelScale);
    Vec2 top{lo.x, lo.y + ((hi.y - lo.y) - h) * 0.5f};
    Vec2 end = top + Vec2(h * 1.8f, h);
    Color track = t.isOn() ? palette::kToggleOn : palette::kToggleOff;
    if (!t.interactable) track = palette::withAlpha(track, 0.5f);
    kit.panel(top, end, track, h * 0.5f, false);
    float r = h * 0.42f;
    // The knob's centre lies half a height from the end it rests at; with a radius of 0.42 h, a
    // rim of 0.08 h of the track stays visible around it.
    Vec2 knob{t.isOn() ? end.x - h * 0.5f : top.x + h * 0.5f, top.y + h * 0.5f};
    kit.circle(knob, r, palette::kKnob);
    ++drawn;
  }

  void dropdown(const UiNode& n, const Dropdown& d) {
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    float h = hi.y - lo.y;
    Color field = d.interactable ? shaded(palette::kField, true, pointers.pressed(n.object),
                                          pointers.hovered(n.object))
                                 : palette::withAlpha(palette::kField, 0.6f);
    kit.panel(lo, hi, field, corner(h), false);
    if (kit.list)
      kit.list->AddRect({lo.x, lo.y}, {hi.x, hi.y}, toImColor(palette::kFieldBorder), corner(h));
    float pad = h * 0.3f;
    // No options give an empty caption; otherwise value() has to be an index into them.
    std::string caption = d.options.empty() ? std::string() : d.options[d.value()];
    // The text ends one field height before the right edge, which leaves a square for the arrow
    // drawn below.
    kit.text(lo + Vec2(pad, 0), hi - Vec2(h, 0), caption, d.fontSize * n.pixelScale,
             d.interactable ? palette::kText : palette::kTextDisabled, TextAnchor::MiddleLeft,
             FontStyle::Normal, false, false);
    if (kit.list) {
      float cx = hi.x - h * 0.5f, cy = lo.y + h * 0.5f, a = h * 0.16f;
      kit.list->AddTriangleFilled({cx - a, cy - a * 0.5f}, {cx + a, cy - a * 0.5f},
                                  {cx, cy + a * 0.7f}, toImColor(palette::kText));
    }
    ++drawn;
  }

  void text(const UiNode& n, const Text& t) {
    kit.text(n.screenMin(), n.screenMax(), t.text, t.fontSize * n.pixelScale, t.color, t.alignment,
             t.fontStyle, t.shadow, t.wrap);
    ++drawn;
  }

  // The face (track, red line, ticks, numbers) is one item and the lit arc another, so that a
  // face that stays the same is drawn once; the ticks the arc runs under are drawn again over it.
  void dial(const UiNode& n, const Dial& d) {
    Vec2 lo = n.screenMin(), hi = n.screenMax();
    Vec2 c = (lo + hi) * 0.5f;
    float w = d.thickness * n.pixelScale;
    // r runs along the middle of the ring, so half the ring's width is taken off to keep its outer
    // edge inside the rectangle: 200x200 with w = 20 gives r = 90 and a ring from 80 to 100.
    float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f - w * 0.5f;
    if (r <= w) return;
    kit.arc(c, r, d.startAngle, d.endAngle, w, d.trackColor);
    // A redFrom outside the range, or at its very end, means no red zone, and the ticks then keep
    // the plain colour.
    bool red = d.redFrom >= d.minValue && d.redFrom < d.maxValue;
    if (red) kit.arc(c, r, d.angleOf(d.redFrom), d.endAngle, w, d.redColor);
    dialTicks(n, d, c, r, w, red, d.maxValue, true);
    kit.endItem(n.object, kDialFace);
    if (d.value > d.minValue) {
      kit.arc(c, r, d.startAngle, d.angleOf(d.value), w * 0.6f, d.fillColor);
      // A tick reaches over the arc's end by up to half its width.
      const float sweep = std::abs(glm::radians(d.endAngle - d.startAngle));
      const float perRadian = sweep > 0 ? (d.maxValue - d.minValue) / sweep : 0.0f;
      // Half a major tick's width plus one pixel, turned into an angle by dividing by r and then
      // into dial units. With pixelScale 1, r = 100 and 0 to 240 over 240 degrees, it is 3 / 100 *
      // 57.3 = 1.72, so the tick at 50 is drawn again once the value reaches about 48.3.
      const float reach = (std::max(1.0f, n.pixelScale * 4.0f) * 0.5f + 1) / r * perRadian;
      dialTicks(n, d, c, r, w, red, d.value + reach, false);
    }
    ++drawn;
  }

  // The ticks up to the value upTo, with their numbers or without.
  void dialTicks(const UiNode& n, const Dial& d, Vec2 c, float r, float w, bool red, float upTo,
                 bool numbers) {
    // Keeps the step above zero and the count from going negative.
    if (d.majorStep <= 0 || d.maxValue <= d.minValue) return;
    const int perMajor = std::max(d.minorTicks, 0) + 1;
    const float step = d.majorStep / static_cast<float>(perMajor);
    // The small addition keeps the last tick when rounding leaves the quotient just under a whole
    // number. With majorStep 20 and 4 minor ticks the step is 4, so 0 to 220 gives count 55 and,
    // with both ends, 56 ticks.
    const int count = static_cast<int>(std::floor((d.maxValue - d.minValue) / step + 1e-3f));
    // The cap bounds the work when the step is tiny against the range.
    for (int i = 0; i <= std::min(count, 400); ++i) {
      float v = d.minValue + step * static_cast<float>(i);
      if (v > upTo) break;
      bool major = i % perMajor == 0;
      float a = glm::radians(d.angleOf(v));
      // The sine is negated because screen y points down; angles thus grow counterclockwise.
      Vec2 dir{std::cos(a), -std::sin(a)};
      float len = w * (major ? 2.0f : 1.2f);
      Color col = red && v >= d.redFrom ? d.redColor : d.color;
      // Ticks start at the ring's outer edge and run inwards; being longer than w, they show
      // beyond its inner edge, by w for a major tick and 0.2 w for a minor one.
      kit.line(c + dir * (r + w * 0.5f), c + dir * (r + w * 0.5f - len),
               std::max(1.0f, n.pixelScale * (major ? 4.0f : 2.5f)), col);
      if (!major || !numbers) continue;
      float size = d.fontSize * n.pixelScale;
      Vec2 at = c + dir * (r + w * 0.5f - d.labelInset * n.pixelScale);
      Vec2 half{size, size * 0.6f};
      std::string label = std::to_string(static_cast<int>(std::lround(v / d.labelDivisor)));
      kit.text(at - half, at + half, label, size, col, TextAnchor::MiddleCenter, FontStyle::Bold,
               true, false);
    }
  }

  void polyline(const UiNode& n, const Polyline& l) {
    if (l.points.size() < 2) return;
    std::vector<Vec2> pts;
    pts.reserve(l.points.size());
    // Points are fractions of the rectangle in canvas units, y up: (0.5, 0.5) is its centre. Going
    // through toScreen makes the line follow rotation and scale.
    for (Vec2 p : l.points) pts.push_back(n.toScreen.apply(n.rect.min + p * n.rect.size()));
    int count = static_cast<int>(pts.size());
    float w = l.thickness * n.pixelScale;
    // Drawn first and wider by the outline on both sides, so that the line itself leaves only the
    // rim visible.
    if (l.outline > 0)
      kit.polyline(pts.data(), count, l.closed, w + 2 * l.outline * n.pixelScale, l.outlineColor);
    kit.polyline(pts.data(), count, l.closed, w, l.color);
    ++drawn;
  }

  void openList(const Dropdown& d) {
    const UiNode* n = layout.find(&d.gameObject());
    // The open drop-down's object may have no node in this layout; then there is no list to place.
    if (!n) return;
    DropdownList l = dropdownListOf(*n, static_cast<int>(d.options.size()), layout.screen);
    Vec2 lo = l.min, hi = l.min + Vec2(l.width, l.rowHeight * l.rows);
    float r = corner(l.rowHeight);
    // Opaque, over a soft shadow: the list hides what it covers.
    Vec2 drop{0, kit.px(6)};
    kit.panel(lo + drop, hi + drop, palette::kShadow, r, false);
    kit.panel(lo, hi, palette::withAlpha(palette::kField, 1 / palette::kField.a), r, false);
    for (int i = 0; i < l.rows; ++i) {
      Vec2 a = lo + Vec2(0, l.rowHeight * i), b = a + Vec2(l.width, l.rowHeight);
      if (i == d.value())
        kit.panel(a, b, palette::withAlpha(palette::kListHighlight, 0.85f), r, false);
      kit.text(a + Vec2(l.rowHeight * 0.3f, 0), b, d.options[i], d.fontSize * n->pixelScale,
               palette::kText, TextAnchor::MiddleLeft, FontStyle::Normal, false, false);
    }
  }
};

// The squeeze of a pressed button over its subtree: a scale about the button's centre.
struct Squeeze {
  // Depth of the pressed button's node; the entry holds for the deeper nodes that follow it.
  int depth;
  // Maps screen to screen and already includes the squeezes further out, so only the top entry is
  // ever needed.
  Affine2 m;
};

// k has to be the scale contained in m: font sizes and line widths come from pixelScale, not from
// the matrix, and would otherwise keep their full size.
UiNode squeezed(const UiNode& n, const Affine2& m, float k) {
  UiNode out = n;
  out.toScreen = m * n.toScreen;
  out.pixelScale *= k;
  return out;
}

}  // namespace

// Returns how many widgets were drawn; an object with several counts several times, and the open
// list is not counted. Without feedback no button is squeezed.
int paintWidgets(const UiLayout& layout, const PointerRouter& pointers, const DrawKit& kit,
                 const PressFeedback* feedback, float now) {
  Painter p{layout, pointers, kit};
  std::vector<Squeeze> stack;
  // Nodes come depth first, so one at the same or a smaller depth than the top entry has left that
  // button's subtree, and the entry is dropped. With a button at depth 2, its label at depth 3
  // keeps the squeeze and a sibling at depth 2 ends it.
  for (const UiNode& node : layout.nodes) {
    while (!stack.empty() && stack.back().depth >= node.depth) stack.pop_back();
    const GameObject& o = *node.object;
    const Button* b = enabledComponent<Button>(o);
    float k = 1;
    if (feedback && b && b->interactable) k = feedback->scaleOf(&o, pointers.pressed(&o), now);
    float outer = 1;
    Affine2 m;
    // The square root of the determinant gives back the uniform scale: 0.9 both ways has
    // determinant 0.81.
    if (!stack.empty()) m = stack.back().m, outer = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    if (k < 1) {
      // The centre is taken where the button appears after the outer squeezes, because s is
      // applied after m.
      UiNode base = stack.empty() ? node : squeezed(node, m, outer);
      Vec2 c = (base.screenMin() + base.screenMax()) * 0.5f;
      // Scales about c, which stays in place: with k = 0.9 and c.x = 200 the shift is 20, so 200
      // stays 200 and 100 moves to 110.
      Affine2 s{k, 0, 0, k, c.x * (1 - k), c.y * (1 - k)};
      m = s * m;
      outer *= k;
      stack.push_back({node.depth, m});
    }
    const UiNode n = stack.empty() ? node : squeezed(node, m, outer);
    if (const Image* img = enabledComponent<Image>(o))
      p.image(n, *img, b);
    else if (b)
      p.button(n, *b);
    // Several widgets on one object are painted in this fixed order, its text on top.
    if (const Slider* s = enabledComponent<Slider>(o)) p.slider(n, *s);
    if (const Toggle* t = enabledComponent<Toggle>(o)) p.toggle(n, *t);
    if (const Dropdown* d = enabledComponent<Dropdown>(o)) p.dropdown(n, *d);
    if (const Dial* d = enabledComponent<Dial>(o)) p.dial(n, *d);
    if (const Polyline* l = enabledComponent<Polyline>(o)) p.polyline(n, *l);
    if (const Text* t = enabledComponent<Text>(o)) p.text(n, *t);
    // Closed for each node, so that its triangles do not run into the next node's item.
    kit.endItem(&o, kWhole);
  }
  if (const Dropdown* d = pointers.openDropdown()) {
    p.openList(*d);
    // The owner is the component, not its object: the object already closed an item with kWhole
    // for the field, and two items need different keys.
    kit.endItem(d, kWhole);
  }
  return p.drawn;
}

}  // namespace sk
