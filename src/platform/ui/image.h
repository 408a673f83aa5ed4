// An image: a sprite stretched over its rectangle and tinted by its colour, or a plain colour
// panel (rounded when asked) when it has no sprite. It blocks presses to what lies below.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/ui/sprite.h"

namespace sk {

class Image : public Component {
 public:
  static constexpr const char* kTypeName = "Image";

  AssetRef<Sprite> sprite;
  Color color{1, 1, 1, 1};
  float cornerRadius = 0;  // canvas units; colour panels only
  bool preserveAspect = false;
  bool raycastTarget = true;

  static void describe(ComponentBuilder<Image>& b) {
    b.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("cornerRadius", &Image::cornerRadius)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);
  }
};

}  // namespace sk
