// A text label: its text in its rectangle, at a font size in canvas units, with a colour,
// an alignment and a font style. A soft shadow keeps it readable over the 3D view.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/ui/palette.h"
#include "platform/ui/text_style.h"

namespace sk {

class Text : public Component {
 public:
  static constexpr const char* kTypeName = "Text";

  std::string text;
  float fontSize = 36;
  Color color = palette::kText;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool shadow = true;
  bool wrap = true;            // break lines at the rectangle's width
  bool raycastTarget = false;  // on: blocks presses to what lies below

  void setText(std::string t) { text = std::move(t); }

  static void describe(ComponentBuilder<Text>& b) {
    b.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("fontStyle", &Text::fontStyle)
        .field("shadow", &Text::shadow)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget);
  }
};

}  // namespace sk
