/*
 * Puts shapes and text on an ImGui draw list, in screen pixels with y down. The shape methods draw
 * nothing without a list or with a fully transparent colour, so callers need not test first. Text
 * is split by breakLines, which text() and textBounds() share so that the measured box matches the
 * letters drawn. Shapes pile up in call order, and endItem closes what came since the last item.
 */
#include "platform/ui/draw_kit.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "platform/ui/font_atlas.h"
#include "platform/ui/palette.h"
#include "platform/ui/sprite.h"
#include "platform/ui/still_layer.h"

namespace sk {
namespace {

ImVec2 iv(Vec2 v) {
  return {v.x, v.y};
}

}  // namespace

ImU32 toImColor(Color c) {
  // Clamped first, since tints may go over 1; the added 0.5 rounds, so 0.85 becomes 217 (216.75 +
  // 0.5, cut).
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

void DrawKit::endItem(const void* owner, int part) const {
  if (layer && list) layer->close(list, owner, part);
}

void DrawKit::panel(Vec2 min, Vec2 max, Color c, float radius, bool raised) const {
  if (!list || c.a <= 0) return;
  // At most half the shorter side, so a 200 by 40 panel asked for 30 gets 20; a rectangle turned
  // inside out ends at 0.
  radius = std::min(radius, 0.5f * std::min(max.x - min.x, max.y - min.y));
  radius = std::max(radius, 0.0f);
  if (raised) {
    // A soft drop below, and a lighter top half: a button that stands off the screen.
    Vec2 d{0, std::max(px(4), 1.0f)};
    list->AddRectFilled(iv(min + d), iv(max + d),
                        toImColor(palette::withAlpha(palette::kShadow, c.a)), radius);
  }
  list->AddRectFilled(iv(min), iv(max), toImColor(c), radius);
  if (raised) {
    Vec2 mid{max.x, min.y + (max.y - min.y) * 0.5f};
    Color hi = palette::withAlpha(palette::lighten(c, 0.35f), 0.35f);
    list->AddRectFilled(iv(min), iv(mid), toImColor(hi), radius, ImDrawFlags_RoundCornersTop);
  }
}

void DrawKit::quad(const Vec2 q[4], Color c) const {
  if (list && c.a > 0) list->AddQuadFilled(iv(q[0]), iv(q[1]), iv(q[2]), iv(q[3]), toImColor(c));
}

void DrawKit::circle(Vec2 center, float radius, Color c) const {
  if (list && c.a > 0 && radius > 0) list->AddCircleFilled(iv(center), radius, toImColor(c), 0);
}

void DrawKit::arc(Vec2 center, float radius, float fromDeg, float toDeg, float width,
                  Color c) const {
  if (!list || c.a <= 0 || radius <= 0 || width <= 0 || fromDeg == toDeg) return;
  // Screen y runs down: a counter-clockwise canvas angle is a negative screen angle.
  float a0 = -glm::radians(fromDeg), a1 = -glm::radians(toDeg);
  // One segment for about 6 pixels of arc, between 8 and 96: 90 degrees at radius 100 is 157
  // pixels and gets 26.
  int segments = std::clamp(static_cast<int>(std::abs(a1 - a0) * radius / 6.0f), 8, 96);
  list->PathArcTo(iv(center), radius, a0, a1, segments);
  list->PathStroke(toImColor(c), 0, width);
}

void DrawKit::line(Vec2 a, Vec2 b, float width, Color c) const {
  if (list && c.a > 0 && width > 0) list->AddLine(iv(a), iv(b), toImColor(c), width);
}

void DrawKit::polyline(const Vec2* points, int count, bool closed, float width, Color c) const {
  if (!list || c.a <= 0 || width <= 0 || count < 2) return;
  std::vector<ImVec2> pts(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) pts[static_cast<size_t>(i)] = iv(points[i]);
  list->AddPolyline(pts.data(), count, toImColor(c), closed ? ImDrawFlags_Closed : 0, width);
}

void DrawKit::picture(const Sprite& s, Vec2 min, Vec2 max, Color tint, float radius) const {
  if (!list || !texture || tint.a <= 0) return;
  ImTextureID id = texture(s);
  if (!id) return;
  if (radius > 0)
    list->AddImageRounded(id, iv(min), iv(max), {0, 0}, {1, 1}, toImColor(tint), radius);
  else
    list->AddImage(id, iv(min), iv(max), {0, 0}, {1, 1}, toImColor(tint));
}

// q runs lower left, lower right, upper right, upper left of the picture; another order would
// turn, mirror or twist it.
void DrawKit::pictureQuad(const Sprite& s, const Vec2 q[4], Color tint) const {
  if (!list || !texture || tint.a <= 0) return;
  ImTextureID id = texture(s);
  if (!id) return;
  // Corner 0 is the rectangle's minimum in canvas units (y up): the picture's lower left.
  list->AddImageQuad(id, iv(q[0]), iv(q[1]), iv(q[2]), iv(q[3]), {0, 1}, {1, 1}, {1, 0}, {0, 0},
                     toImColor(tint));
}

namespace {

// Points into the caller's string (e is one past the end) and holds no copy, so the string must
// outlive the lines.
struct TextLine {
  const char* b;
  const char* e;
  float w;
};

// The lines of a text block (broken at '\n', and at the width when wrap) and their widths.
std::vector<TextLine> breakLines(ImFont* font, std::string_view str, float sizePx, float width,
                                 bool wrap) {
  const float scale = sizePx / font->FontSize;
  std::vector<TextLine> lines;
  const char* p = str.data();
  const char* end = str.data() + str.size();
  // p may equal end: a text that ends in a newline gets a last empty line, which counts towards
  // the block's height.
  while (p <= end) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* le = nl ? nl : end;
    const char* s = p;
    do {
      const char* cut = le;
      if (wrap && width > sizePx) {
        cut = font->CalcWordWrapPositionA(scale, s, le, width);
        // When no letter fits, one char is taken all the same; without this the loop would not
        // advance.
        if (cut <= s) cut = std::min(le, s + 1);
      }
      float w = font->CalcTextSizeA(sizePx, FLT_MAX, 0, s, cut).x;
      lines.push_back({s, cut, w});
      // Spaces at a break are dropped, so the next line does not start indented.
      s = cut;
      while (s < le && *s == ' ') ++s;
    } while (s < le);
    if (!nl) break;
    p = nl + 1;
  }
  return lines;
}

}  // namespace

bool DrawKit::textBounds(Vec2 min, Vec2 max, std::string_view str, float sizePx, TextAnchor anchor,
                         FontStyle style, bool wrap, Vec2& outMin, Vec2& outMax) const {
  // Written as a negation so that a NaN size is turned away too.
  if (!fonts || str.empty() || !(sizePx > 0.5f)) return false;
  sizePx = std::min(sizePx, 1024.0f);
  ImFont* font = fonts->font(style, sizePx);
  if (!font) return false;
  const float width = max.x - min.x;
  std::vector<TextLine> lines = breakLines(font, str, sizePx, width, wrap);
  float widest = 0;
  for (const TextLine& l : lines) widest = std::max(widest, l.w);
  const float total = sizePx * static_cast<float>(lines.size());
  // A block taller than its box spills by the anchor's share: three 20-pixel lines in a 40-pixel
  // box at share 0.5 start 10 pixels above it.
  outMin = {min.x + (width - widest) * anchorX(anchor),
            min.y + (max.y - min.y - total) * anchorY(anchor)};
  outMax = outMin + Vec2(widest, total);
  return widest > 0;
}

void DrawKit::text(Vec2 min, Vec2 max, std::string_view str, float sizePx, Color c,
                   TextAnchor anchor, FontStyle style, bool shadow, bool wrap) const {
  if (!list || !fonts || str.empty() || !(sizePx > 0.5f) || c.a <= 0) return;
  sizePx = std::min(sizePx, 1024.0f);
  ImFont* font = fonts->font(style, sizePx);
  if (!font) return;
  float width = max.x - min.x;
  std::vector<TextLine> lines = breakLines(font, str, sizePx, width, wrap);
  float total = sizePx * static_cast<float>(lines.size());
  float ax = anchorX(anchor), ay = anchorY(anchor);
  float y = min.y + (max.y - min.y - total) * ay;
  // The shadow's drop is 6% of the size but at least a pixel: 50-pixel text drops it by 3 and
  // shifts it 1.8 right.
  float off = std::max(1.0f, sizePx * 0.06f);
  ImU32 col = toImColor(c);
  ImU32 shadowCol = toImColor(palette::withAlpha(palette::kShadow, c.a));
  for (const TextLine& l : lines) {
    // Each line is placed by its own width, so the lines of a centred block are centred one by
    // one.
    float x = min.x + (width - l.w) * ax;
    if (shadow) list->AddText(font, sizePx, {x + off * 0.6f, y + off}, shadowCol, l.b, l.e);
    list->AddText(font, sizePx, {x, y}, col, l.b, l.e);
    y += sizePx;
  }
}

}  // namespace sk
