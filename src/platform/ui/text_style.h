// How text sits in its rectangle and which face of the font it uses; shared by the text label
// widget and the immediate-mode GUI styles.
#pragma once

#include "platform/core/type_desc.h"

namespace sk {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
SK_ENUM_NAMES(TextAnchor, "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
              "middleRight", "lowerLeft", "lowerCenter", "lowerRight")

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
SK_ENUM_NAMES(FontStyle, "normal", "bold", "italic", "boldAndItalic")

// 0, 0.5 or 1 along each axis: where a line block sits inside its rectangle.
inline float anchorX(TextAnchor a) {
  return 0.5f * static_cast<float>(static_cast<int>(a) % 3);
}
inline float anchorY(TextAnchor a) {
  return 0.5f * static_cast<float>(static_cast<int>(a) / 3);
}

}  // namespace sk
