/*
 * Loads four font faces and bakes them into ImGui's atlas on demand. font() answers at once with
 * the best font already baked and notes the missing size in wanted_; refresh() later rebuilds the
 * whole atlas from those sets when dirty_ is set. Until the first refresh() there is nothing baked
 * and font() returns null.
 */
#include "platform/ui/font_atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/font_file.h"

namespace sk {
namespace {

constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                   "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
// Must stay ascending: sizeStep() takes the first that fits, and the first entry serves as the
// headless size.
constexpr int kSteps[] = {13, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 96, 112, 128};

}  // namespace

FontAtlas::FontAtlas(std::string dir) : dir_(std::move(dir)) {
  for (int i = 0; i < 4; ++i) {
    std::string why;
    ok_[i] = readFontFile(dir_ + "/" + kFiles[i], data_[i], why);
    if (!ok_[i]) {
      data_[i].clear();
      logError("font: ", why, "; using a fallback font for ",
               skEnumNames(static_cast<FontStyle*>(nullptr))[i], " text");
    }
  }
  // What the game shows most: body text and bold headings.
  wanted_[0].insert(24);
  wanted_[1].insert(32);
}

// Half a pixel of slack avoids a larger step for a tiny excess: 24.4 gives 24, 24.6 gives 28.
// Anything above 128.5 gets 128.
int FontAtlas::sizeStep(float px) {
  for (int s : kSteps)
    if (px <= static_cast<float>(s) + 0.5f) return s;
  return kSteps[std::size(kSteps) - 1];
}

int FontAtlas::faceFor(FontStyle style) const {
  int s = static_cast<int>(style);
  if (ok_[s]) return s;
  // Bold italic falls back to bold, everything to regular.
  if (style == FontStyle::BoldAndItalic && ok_[1]) return 1;
  if (ok_[0]) return 0;
  return -1;
}

bool FontAtlas::usingFallback() const {
  return !(ok_[0] && ok_[1] && ok_[2] && ok_[3]);
}

ImFont* FontAtlas::font(FontStyle style, float px) {
  int face = faceFor(style);
  // Written as a negation so that a NaN size is caught too.
  if (face < 0 || !(px > 0)) return fallback_;
  int step = sizeStep(px);
  auto& baked = baked_[face];
  if (auto it = baked.find(step); it != baked.end()) return it->second;
  // Headless, the size is only remembered; setForScreen(true) marks the atlas dirty and the next
  // refresh bakes it.
  if (wanted_[face].insert(step).second && forScreen_) dirty_ = true;
  // Until the next build: the nearest baked size of this face.
  ImFont* best = fallback_;
  int bestDiff = 1 << 30;
  // The map runs upwards and the test is strict, so a tie keeps the smaller size: with 24 and 32
  // baked, 28 gets 24.
  for (auto& [size, f] : baked)
    if (std::abs(size - step) < bestDiff) {
      bestDiff = std::abs(size - step);
      best = f;
    }
  return best;
}

void FontAtlas::setForScreen(bool on) {
  if (on == forScreen_) return;
  forScreen_ = on;
  dirty_ = true;
}

bool FontAtlas::refresh(ImFontAtlas& atlas) {
  if (!dirty_) return false;
  dirty_ = false;
  // Clear() destroys the ImFont objects, so pointers in baked_, and any a caller kept from font(),
  // are dead from here on.
  atlas.Clear();
  for (auto& b : baked_) b.clear();
  fallback_ = atlas.AddFontDefault();
  for (int face = 0; face < 4; ++face) {
    if (!ok_[face]) continue;
    const std::set<int> single = {kSteps[0]};
    for (int size : forScreen_ ? wanted_[face] : single) {
      ImFontConfig cfg;
      // The bytes stay in data_, so the atlas must not free them, and this object has to outlive
      // the atlas's use of them.
      cfg.FontDataOwnedByAtlas = false;
      cfg.OversampleH = size < 40 ? 2 : 1;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      ImFont* f =
          atlas.AddFontFromMemoryTTF(data_[face].data(), static_cast<int>(data_[face].size()),
                                     static_cast<float>(size), &cfg, atlas.GetGlyphRangesDefault());
      if (f) baked_[face][size] = f;
    }
  }
  ++builds_;
  if (atlas.Build()) return true;
  logError("font atlas could not be built from ", dir_, "; using ImGui's own font");
  atlas.Clear();
  for (auto& b : baked_) b.clear();
  // Makes faceFor() return -1 from now on, so font() hands out fallback_ for every style.
  for (bool& ok : ok_) ok = false;
  fallback_ = atlas.AddFontDefault();
  atlas.Build();
  return true;
}

}  // namespace sk
