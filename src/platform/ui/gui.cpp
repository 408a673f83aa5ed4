/*
 * Draws immediate-mode controls: each call paints at once through the current frame's DrawKit,
 * reads that frame's pointers and keeps nothing about the control for the next call.
 * setCurrentImmediateFrame must have set a frame first; with none, the calls draw nothing and a
 * button is not clicked. Later calls paint over earlier ones, yet where two buttons overlap the
 * earlier one gets the tap. When the frame has an item list, labels, boxes and controls are noted
 * there too.
 */
#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/immediate_frame.h"
#include "platform/ui/palette.h"

namespace sk {
namespace {

// Borrowed, never freed here; it must be cleared before the frame it points to goes away.
ImmediateFrame* gFrame = nullptr;
Vec2 gLastScreen{0, 0};

Vec2 lo(gui::Rect r) {
  return {r.x, r.y};
}
Vec2 hi(gui::Rect r) {
  return {r.x + r.width, r.y + r.height};
}

// A style's size is taken as pixels as it stands; only the default scales with the screen, and not
// below 14.
float fontPx(const ImmediateFrame& f, const GuiStyle* s) {
  if (s && s->fontSize > 0) return static_cast<float>(s->fontSize);
  return std::max(14.0f, f.kit.px(palette::kGuiFontSize));
}

// A style's background picture, tinted by the background colour; false if it has none.
bool styledBackground(const ImmediateFrame& f, const GuiStyle* s, gui::Rect r, Color shade) {
  const Sprite* sp = s ? s->normalBackground.get() : nullptr;
  if (!sp) return false;
  f.kit.picture(*sp, lo(r), hi(r), palette::multiply(f.background, shade), 0);
  return true;
}

void record(const ImmediateFrame& f, GuiItem::Kind kind, Vec2 a, Vec2 b,
            std::string_view text = {}) {
  if (!f.items) return;
  GuiItem it;
  it.kind = kind;
  it.owner = f.owner;
  it.text = std::string(text);
  it.min = a;
  it.max = b;
  f.items->push_back(std::move(it));
}

void recordText(const ImmediateFrame& f, gui::Rect r, std::string_view text, float px,
                TextAnchor anchor, FontStyle style, bool wrap) {
  Vec2 a, b;
  if (f.items && f.kit.textBounds(lo(r), hi(r), text, px, anchor, style, wrap, a, b))
    record(f, GuiItem::Kind::Text, a, b, text);
}

}  // namespace

ImmediateFrame* currentImmediateFrame() {
  return gFrame;
}
void setCurrentImmediateFrame(ImmediateFrame* f) {
  gFrame = f;
}
void setLastGuiScreen(Vec2 screen) {
  gLastScreen = screen;
}

namespace gui {

// Without a style the text wraps at the rectangle's width; with one it breaks at newlines only.
void label(Rect r, std::string_view text, const GuiStyle* style) {
  ImmediateFrame* f = gFrame;
  if (!f) return;
  if (styledBackground(*f, style, r, {1, 1, 1, 1})) record(*f, GuiItem::Kind::Panel, lo(r), hi(r));
  const TextAnchor anchor = style ? style->alignment : TextAnchor::UpperLeft;
  const FontStyle face = style ? style->fontStyle : FontStyle::Normal;
  f->kit.text(lo(r), hi(r), text, fontPx(*f, style), style ? style->textColor : palette::kText,
              anchor, face, true, style == nullptr);
  recordText(*f, r, text, fontPx(*f, style), anchor, face, style == nullptr);
  f->endCall();
}

bool button(Rect r, std::string_view text, const GuiStyle* style) {
  ImmediateFrame* f = gFrame;
  if (!f) return false;
  record(*f, GuiItem::Kind::Control, lo(r), hi(r), text);
  bool clicked = false;
  // A tap counts when it starts and ends inside. Marking it used lets one button take it, and the
  // break leaves a second tap for a later call.
  for (auto& t : f->taps)
    if (!t.used && r.contains(t.down) && r.contains(t.up)) {
      t.used = true;
      clicked = true;
      if (f->clicked) f->clicked();
      break;
    }
  // A finger that slides off lifts the button again, though it is still down.
  bool pressed = std::any_of(f->held.begin(), f->held.end(), [&](const ImmediateFrame::Held& h) {
    return r.contains(h.down) && r.contains(h.now);
  });
  bool hovered = r.contains(f->mouse);
  Color shade{1, 1, 1, 1};
  if (pressed)
    shade = palette::darken(shade, palette::kPressedDarken);
  else if (hovered)
    shade = {1.08f, 1.08f, 1.08f, 1};
  if (!style) {
    Color face = palette::multiply(palette::multiply(palette::kSecondary, f->background), shade);
    float radius = std::min(r.height * palette::kCornerShare, f->kit.px(palette::kCornerMax));
    // Panel and text sink together, while the tap area r stays put.
    Vec2 sink{0, pressed ? f->kit.px(palette::kPressedSink) : 0.0f};
    f->kit.panel(lo(r) + sink, hi(r) + sink, face, radius, !pressed);
    f->kit.text(lo(r) + sink, hi(r) + sink, text, fontPx(*f, nullptr), palette::kText,
                TextAnchor::MiddleCenter, FontStyle::Bold, true, false);
  } else {
    styledBackground(*f, style, r, shade);
    f->kit.text(lo(r), hi(r), text, fontPx(*f, style), style->textColor, style->alignment,
                style->fontStyle, true, false);
  }
  f->endCall();
  return clicked;
}

float horizontalSlider(Rect r, float value, float left, float right, const GuiStyle* slider,
                       const GuiStyle* thumb) {
  // left may be the larger end, for a slider that falls to the right, so the clamp needs them
  // sorted.
  float lowest = std::min(left, right), highest = std::max(left, right);
  // A NaN passes through clamp, so it is replaced first.
  if (std::isnan(value)) value = left;
  value = std::clamp(value, lowest, highest);
  ImmediateFrame* f = gFrame;
  if (!f) return value;
  record(*f, GuiItem::Kind::Control, lo(r), hi(r));
  float thumbW = std::min(r.height, r.width);
  float travel = r.width - thumbW;
  auto valueAt = [&](float x) {
    // The thumb's centre follows the pointer: with r.x 0, a 20-pixel thumb and 200 of travel, x
    // 110 gives (110 - 10) / 200 = 0.5. Without travel the value stays at left, which avoids
    // dividing by zero.
    float t = travel > 0 ? std::clamp((x - r.x - thumbW * 0.5f) / travel, 0.0f, 1.0f) : 0.0f;
    return left + (right - left) * t;
  };
  bool dragging = false;
  // Only the start must lie on the slider, so a drag goes on outside it; with several fingers the
  // last in the list wins.
  for (auto& h : f->held)
    if (r.contains(h.down)) {
      value = valueAt(h.now.x);
      dragging = true;
    }
  // Read after the held pointers, so a tap's release has the last word; the tap is not marked
  // used.
  for (auto& t : f->taps)
    if (r.contains(t.down)) value = valueAt(t.up.x);
  value = std::clamp(value, lowest, highest);

  float t = right != left ? (value - left) / (right - left) : 0.0f;
  Rect tr{r.x + travel * t, r.y, thumbW, r.height};
  if (!styledBackground(*f, slider, r, {1, 1, 1, 1})) {
    float h = r.height * 0.4f;
    Vec2 a{r.x, r.y + (r.height - h) * 0.5f}, b{r.x + r.width, a.y + h};
    f->kit.panel(a, b, palette::multiply(palette::kTrack, f->background), h * 0.5f, false);
    f->kit.panel(a, {tr.x + thumbW * 0.5f, b.y}, palette::multiply(palette::kFill, f->background),
                 h * 0.5f, false);
  }
  if (!styledBackground(*f, thumb, tr, dragging ? Color{0.85f, 0.85f, 0.85f, 1} : Color{})) {
    Vec2 c{tr.x + thumbW * 0.5f, r.y + r.height * 0.5f};
    f->kit.circle(c + Vec2(0, f->kit.px(2)), r.height * 0.5f, palette::kShadow);
    f->kit.circle(c, r.height * (dragging ? 0.5f : 0.45f),
                  palette::multiply(palette::kKnob, f->background));
  }
  f->endCall();
  return value;
}

void box(Rect r, Color c, float radius) {
  ImmediateFrame* f = gFrame;
  if (!f || c.a <= 0) return;
  record(*f, GuiItem::Kind::Panel, lo(r), hi(r));
  if (radius > 0) {
    f->kit.panel(lo(r), hi(r), c, radius, false);
  } else {
    const Vec2 corners[4] = {lo(r), {r.x + r.width, r.y}, hi(r), {r.x, r.y + r.height}};
    f->kit.quad(corners, c);
  }
  f->endCall();
}

// At 0 degrees the arrow points up, and positive angles turn it clockwise: at 90 the tip (0, -1)
// lands on (1, 0). size is the distance from centre to tip.
void arrow(Vec2 centre, float size, float degrees, Color c) {
  ImmediateFrame* f = gFrame;
  if (!f) return;
  const float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
  // Screen y grows downwards: clockwise on screen is the usual rotation with y flipped.
  auto at = [&](float x, float y) {
    return centre + Vec2(x * cs - y * sn, x * sn + y * cs) * size;
  };
  // A triangular head and a shaft: two convex shapes, as the draw list fills convex ones only.
  const Vec2 head[4] = {at(0, -1), at(0.75f, -0.15f), at(0, -0.15f), at(-0.75f, -0.15f)};
  // Starts at -0.16, a little inside the head's base at -0.15, so that no gap shows.
  const Vec2 shaft[4] = {at(-0.28f, -0.16f), at(0.28f, -0.16f), at(0.28f, 0.9f), at(-0.28f, 0.9f)};
  f->kit.quad(head, c);
  f->kit.quad(shaft, c);
  f->endCall();
}

// Only notes a place: it draws nothing and does not end a call.
void touchTarget(Rect r, std::string_view name) {
  if (ImmediateFrame* f = gFrame) record(*f, GuiItem::Kind::Control, lo(r), hi(r), name);
}

Color backgroundColor() {
  return gFrame ? gFrame->background : Color{1, 1, 1, 1};
}
// Stays on the frame until set again and tints control backgrounds, not text or box().
void setBackgroundColor(Color c) {
  if (gFrame) gFrame->background = c;
}

int screenWidth() {
  return static_cast<int>(gFrame ? gFrame->kit.screen.x : gLastScreen.x);
}
int screenHeight() {
  return static_cast<int>(gFrame ? gFrame->kit.screen.y : gLastScreen.y);
}

}  // namespace gui
}  // namespace sk
