// A screen canvas: the root of a tree of UI objects, drawn over the 3D view. It scales its
// tree from a reference resolution so that a layout made for one screen fits every phone:
// widthOrHeight 0 keeps the reference width, 1 the reference height, in between a blend.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {

class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";

  bool scaleWithScreen = true;  // off: one canvas unit is one pixel
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 1;  // landscape phones vary in width, not in height
  // Never wider than the screen: on a screen narrower than the reference shape (4:3) the width
  // decides, so that a layout made for 16:9 is shrunk to fit instead of cut off at the sides.
  bool fitInside = true;
  int sortOrder = 0;  // higher canvases draw over lower ones

  // Pixels per canvas unit on a screen of that size.
  float scaleFor(Vec2 screen) const;

  // The scene's enabled canvases in scene order, without walking the scene every frame.
  static std::vector<Canvas*> enabledInSceneOrder(Scene& scene);

  void onEnable() override;
  void onDisable() override;

  static void describe(ComponentBuilder<Canvas>& b) {
    b.field("scaleWithScreen", &Canvas::scaleWithScreen)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("fitInside", &Canvas::fitInside)
        .field("sortOrder", &Canvas::sortOrder);
  }
};

// The screen size the GUI lays out for: the GUI device's, else the configured window size.
Vec2 uiScreenSize(const Engine& engine);

}  // namespace sk
