// The immediate-mode GUI that components draw from their onGui() hook: labels, buttons and
// horizontal sliders in screen pixels (origin top-left), with optional styles. Outside the
// GUI pass the calls draw nothing (a button is never clicked, a slider keeps its value).
#pragma once

#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/type_desc.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_style.h"

namespace sk {

// A GUI style: the normal-state background picture, font size in pixels (0: the default for
// the screen), alignment, text colour and font style.
struct GuiStyle {
  static constexpr const char* kTypeName = "GuiStyle";

  AssetRef<Sprite> normalBackground;
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor{1, 1, 1, 1};
  FontStyle fontStyle = FontStyle::Normal;

  static void describe(RecordBuilder<GuiStyle>& b) {
    b.field("normalBackground", &GuiStyle::normalBackground)
        .field("fontSize", &GuiStyle::fontSize)
        .field("alignment", &GuiStyle::alignment)
        .field("textColor", &GuiStyle::textColor)
        .field("fontStyle", &GuiStyle::fontStyle);
  }
};

namespace gui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

// Text in the rectangle. No style: white text with a shadow, upper left.
void label(Rect r, std::string_view text, const GuiStyle* style = nullptr);
// True in the frame in which a press that began on the button is released on it. No style:
// a rounded palette button with centred text; a style without a background draws only text.
bool button(Rect r, std::string_view text, const GuiStyle* style = nullptr);
// A value between left and right (left may be the larger), dragged along the rectangle's
// width; returns the new value. Styles without a background use the palette's track and thumb.
float horizontalSlider(Rect r, float value, float left, float right,
                       const GuiStyle* slider = nullptr, const GuiStyle* thumb = nullptr);

// A plain filled rectangle (a fade, a backdrop, an on-screen control), corners rounded by
// radius pixels; not tinted by the background colour.
void box(Rect r, Color c, float radius = 0);
// A filled arrow head centred on a point, pointing up the screen turned by degrees clockwise.
void arrow(Vec2 centre, float size, float degrees, Color c);

// Says that a component takes touches in this rectangle by itself (on-screen pedals drawn with
// box()): only the layout checks read it.
void touchTarget(Rect r, std::string_view name);

// Tints every background drawn after it in this GUI pass (white at the start of each pass).
Color backgroundColor();
void setBackgroundColor(Color c);

// The screen in pixels, as the GUI lays out for it.
int screenWidth();
int screenHeight();

}  // namespace gui
}  // namespace sk
