// Platform-internal: the shapes the GUI is drawn with (rounded glossy panels, text blocks with
// a shadow, pictures), on an ImGui draw list, in screen pixels.
#pragma once

#include <imgui.h>

#include <functional>
#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/text_style.h"

namespace sk {

class FontAtlas;
class Sprite;
class StillLayer;

struct DrawKit {
  ImDrawList* list = nullptr;
  FontAtlas* fonts = nullptr;
  Vec2 screen{0, 0};
  // The texture of a sprite (uploaded on first use when there is a GPU).
  std::function<ImTextureID(const Sprite&)> texture;
  // Where the items drawn are told apart (those that stay the same are drawn once); none
  // without a GPU.
  StillLayer* layer = nullptr;

  // Size of a length given in pixels at 1080 lines, on this screen.
  float px(float at1080) const { return at1080 * std::max(screen.y, 1.0f) / 1080.0f; }

  // What was drawn since the last item is owner's part (an object or a component, the same
  // from frame to frame).
  void endItem(const void* owner, int part) const;

  void panel(Vec2 min, Vec2 max, Color c, float radius, bool raised) const;
  void quad(const Vec2 corners[4], Color c) const;
  void picture(const Sprite& s, Vec2 min, Vec2 max, Color tint, float radius) const;
  void pictureQuad(const Sprite& s, const Vec2 corners[4], Color tint) const;
  void circle(Vec2 center, float radius, Color c) const;
  // Strokes. Angles in degrees counter-clockwise from the right, as on a canvas (y up).
  void arc(Vec2 center, float radius, float fromDeg, float toDeg, float width, Color c) const;
  void line(Vec2 a, Vec2 b, float width, Color c) const;
  void polyline(const Vec2* points, int count, bool closed, float width, Color c) const;
  // Lines broken at '\n' (and at the width when wrap), placed by the anchor.
  void text(Vec2 min, Vec2 max, std::string_view text, float sizePx, Color c, TextAnchor anchor,
            FontStyle style, bool shadow, bool wrap) const;
  // Where text() would put the letters (needs the fonts, not the list); false for no text.
  bool textBounds(Vec2 min, Vec2 max, std::string_view text, float sizePx, TextAnchor anchor,
                  FontStyle style, bool wrap, Vec2& outMin, Vec2& outMax) const;
};

ImU32 toImColor(Color c);

}  // namespace sk
