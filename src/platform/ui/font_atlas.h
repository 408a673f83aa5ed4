// Platform-internal: the DejaVu Sans faces (regular, bold, italic, bold italic) in ImGui's font
// atlas at the sizes the GUI asks for. Sizes are rounded up to a few steps and baked between
// frames when first asked; until then the nearest baked size is scaled. A face whose file is
// missing or broken falls back to a related face, and with no face at all to ImGui's own font.
// Without a screen (headless) nobody sees the glyphs: each face is baked once at the smallest
// size and scaled, which keeps the layout's metrics and skips rasterising large glyphs.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/text_style.h"

namespace sk {

class FontAtlas {
 public:
  explicit FontAtlas(std::string dir);

  // Between frames: bakes the sizes asked for since the last build. True if the atlas was
  // rebuilt (its GPU texture must be made again).
  bool refresh(ImFontAtlas& atlas);
  // Whether the glyphs reach a screen; a change rebuilds at the next refresh.
  void setForScreen(bool on);
  // The font for a style at px pixels (draw it at px; it may be baked at another size).
  ImFont* font(FontStyle style, float px);

  // The face a style really uses, after fallbacks; -1 for ImGui's own font.
  int faceFor(FontStyle style) const;
  bool usingFallback() const;
  int builds() const { return builds_; }

  static int sizeStep(float px);

 private:
  std::string dir_;
  std::vector<uint8_t> data_[4];
  bool ok_[4] = {};
  std::set<int> wanted_[4];
  std::map<int, ImFont*> baked_[4];
  ImFont* fallback_ = nullptr;
  bool dirty_ = true;
  bool forScreen_ = true;
  int builds_ = 0;
};

}  // namespace sk
