#include "platform/render/quality.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sk {
namespace {

std::vector<QualityLevel> builtinLevels() {
  // Each level up adds what it shows, at a price a software rasteriser (and a phone's GPU,
  // bound by the work per pixel) can pay: mirrors, then the sun's hard shadows (still lit at
  // the vertices, one shadow tap per pixel), then the sun's highlights per pixel, then soft shadows
  // and edges smoothed after the picture, then wider shadows and the finest textures.
  // Multisampling is the player's own setting (every level leaves it off): a software
  // rasteriser pays for it in every pass.
  // Textures: the nearest mip level up to High, trilinear from Very High, anisotropic at the
  // top (a software rasteriser pays for every extra tap: 2x cost it three times the frame).
  // Shadow maps: no more texels than keep a level's shadows as sharp as the level's below
  // (Medium's 768 over 40 m and the top levels' 1536 over 90-100 m are finer than High's
  // 1024 over 60 m); every texel is cleared and filled each frame. Mirrors draw half their
  // pixels (0.7 of each side): the surfaces read them blurred, and a mirror's pixels cost a
  // software rasteriser more than the screen's.
  // name, shadows, resolution, distance, msaa, max LOD, LOD bias, particle budget, soft, lighting,
  // planar reflections, post anti-aliasing, texture filtering, anisotropy, mirror scale
  constexpr LightingQuality vertex = LightingQuality::PerVertex, pixel = LightingQuality::PerPixel;
  constexpr TextureFiltering bi = TextureFiltering::Bilinear, tri = TextureFiltering::Trilinear;
  constexpr ShadowQuality none = ShadowQuality::Disable, hard = ShadowQuality::HardOnly,
                          soft = ShadowQuality::All;
  return {
      {"Very Low", none, 512, 0, 0, 2, 0.4f, 100, false, vertex, false, false, bi, 1, 1},
      {"Low", none, 512, 0, 0, 1, 0.6f, 250, false, vertex, true, false, bi, 1, 0.7f},
      {"Medium", hard, 768, 40, 0, 0, 0.6f, 500, false, vertex, true, false, bi, 1, 0.7f},
      {"High", hard, 1024, 60, 0, 0, 1.0f, 1000, false, pixel, true, false, bi, 1, 0.7f},
      {"Very High", soft, 1536, 90, 0, 0, 2.0f, 2000, true, pixel, true, true, tri, 1, 0.7f},
      {"Ultra", soft, 1536, 100, 0, 0, 2.5f, 4000, true, pixel, true, true, tri, 2, 0.7f},
  };
}

int roundSamples(int s) {
  if (s >= 8) return 8;
  if (s >= 4) return 4;
  if (s >= 2) return 2;
  return 0;
}

}  // namespace

Quality::Quality() {
  reset();
}

void Quality::reset() {
  levels_ = builtinLevels();
  level_ = 0;
  launchLevel_.reset();
  msaa_ = 0;
  vsync_ = 0;
  targetFps_ = -1;
  renderScale_ = 1;
  fog_ = Fog{};
}

void Quality::setLaunchLevel(int index) {
  setLevel(index);
  launchLevel_ = level_;
}

void Quality::setLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    logError("quality: an empty table of quality levels is ignored");
    return;
  }
  levels_ = std::move(levels);
  level_ = std::clamp(level_, 0, static_cast<int>(levels_.size()) - 1);
}

std::vector<std::string> Quality::names() const {
  std::vector<std::string> n;
  for (auto& l : levels_) n.push_back(l.name);
  return n;
}

void Quality::setLevel(int index, bool applyExpensiveChanges) {
  int clamped = std::clamp(index, 0, static_cast<int>(levels_.size()) - 1);
  if (clamped != index) logWarning("quality: level ", index, " is out of range; using ", clamped);
  level_ = clamped;
  if (applyExpensiveChanges) msaa_ = roundSamples(levels_[level_].msaa);
}

void Quality::setMsaa(int samples) {
  msaa_ = roundSamples(samples);
}

void Quality::setMaximumLODLevel(int lod) {
  levels_[level_].maximumLODLevel = std::max(0, lod);
}

void Quality::setRenderScale(float s) {
  renderScale_ = std::clamp(s == s ? s : 1.0f, 0.1f, 2.0f);
}

Quality& quality(Engine& engine) {
  return engine.owned<Quality>();
}

}  // namespace sk
