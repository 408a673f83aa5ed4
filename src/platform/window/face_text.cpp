/*
 * Draws a line of text without textures or shaders: the font is loaded once, the text is
 * rasterised on the CPU into a coverage map, and each row is painted as runs of equal coverage
 * with scissored clears. The caller must have the scissor test enabled, or each clear would fill
 * the whole target; the scissor box and clear colour are left changed.
 */
#include "platform/window/face_text.h"

#include <epoxy/gl.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/log.h"

namespace sk::render {
namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// info points into data's buffer, so the two must live together; a copy's info would still point
// at the first one's bytes.
struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

const Face& face() {
  // Loaded on first use and kept; a failure is kept too, so the warning appears once.
  static const Face f = [] {
    Face out;
    std::ifstream in(kFace, std::ios::binary);
    out.data.assign(std::istreambuf_iterator<char>(in), {});
    out.ok = !out.data.empty() && stbtt_InitFont(&out.info, out.data.data(), 0) != 0;
    if (!out.ok) logWarning("loading screen: cannot read ", kFace, "; the pixel font is used");
    return out;
  }();
  return f;
}

// The text's coverage, one byte a pixel, top row first.
std::vector<unsigned char> rasterise(const Face& f, std::string_view text, int px, int& w) {
  const float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  const int base = static_cast<int>(std::lround(ascent * scale));
  float pen = 0;
  // A first pass adds up the advances to size the bitmap; each byte counts as one code point from
  // 0 to 255.
  for (char c : text) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<unsigned char>(c), &adv, &lsb);
    pen += adv * scale;
  }
  w = static_cast<int>(std::ceil(pen)) + 2;
  std::vector<unsigned char> out(static_cast<size_t>(w) * px, 0);
  pen = 0;
  for (char c : text) {
    const int cp = static_cast<unsigned char>(c);
    int adv = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointHMetrics(&f.info, cp, &adv, &lsb);
    stbtt_GetCodepointBitmapBox(&f.info, cp, scale, scale, &x0, &y0, &x1, &y1);
    const int x = static_cast<int>(pen) + x0, y = base + y0;
    const int gw = x1 - x0, gh = y1 - y0;
    // A glyph that would cross the bitmap's edge is skipped whole, as stb_truetype would write
    // past the buffer.
    if (gw > 0 && gh > 0 && x >= 0 && y >= 0 && x + gw <= w && y + gh <= px)
      stbtt_MakeCodepointBitmap(&f.info, &out[static_cast<size_t>(y) * w + x], gw, gh, w, scale,
                                scale, cp);
    pen += adv * scale;
  }
  return out;
}

}  // namespace

bool faceText(std::string_view text, int cx, int top, int px, Rgb fg, Rgb bg) {
  const Face& f = face();
  if (!f.ok || text.empty() || px < 4 || px > 512) return false;
  int w = 0;
  const std::vector<unsigned char> cov = rasterise(f, text, px, w);
  const int left = cx - w / 2;
  constexpr int kSteps = 4;  // blends of the edge
  for (int row = 0; row < px; ++row) {
    const unsigned char* line = &cov[static_cast<size_t>(row) * w];
    for (int x = 0; x < w;) {
      // Rounds coverage to levels 0 to 4: 31 gives 0, 32 gives 1, 128 gives 2 and 255 gives 4.
      // Fewer levels make longer runs and so fewer clears.
      const int level = (line[x] * kSteps + 127) / 255;
      int end = x + 1;
      while (end < w && (line[end] * kSteps + 127) / 255 == level) ++end;
      if (level > 0) {
        const float t = static_cast<float>(level) / kSteps;
        // Bitmap rows run down while GL's y runs up, so row 0 fills the pixel line just below top.
        glScissor(left + x, top - row - 1, end - x, 1);
        glClearColor(bg.r + (fg.r - bg.r) * t, bg.g + (fg.g - bg.g) * t, bg.b + (fg.b - bg.b) * t,
                     1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      x = end;
    }
  }
  return true;
}

}  // namespace sk::render
